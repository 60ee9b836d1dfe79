// Pausing a game.
//
// A pause key, a lost window or the network session asks for the pause within a process_event
// call; the frame loop serves it right after that call and before the frame's rules, so no frame
// runs and no further call is counted while it lasts: a record's call numbers stay those of the
// game.
#include "pause.h"

#include <cstring>

#include "caption.h"
#include "event_pump.h"
#include "events.h"
#include "keys.h"
#include "render.h"
#include "tiles.h"

bool pause_offered = false;
const PauseLink* pause_link = nullptr;

namespace {

constexpr int SERVE_MS = 20;

bool asked = false;
bool paused = false;

// The next input event of the pause; {none} when there is none yet. In a network game the session
// is served between events, and may end the pause; otherwise this sleeps until one comes.
InputEvent next_pause_event() {
    if (pause_link == nullptr) {
        return wait_input();
    }
    if (const InputEvent input = poll_input(); input.kind != InputKind::none) {
        return input;
    }
    if (!pause_link->serve(SERVE_MS)) {
        paused = false;
    }
    return {InputKind::none, 0};
}

}  // namespace

bool game_paused() {
    return paused;
}

bool pause_asked() {
    return asked;
}

void serve_pause() {
    asked = false;
    paused = true;
    caption_facts.paused = true;
    show_caption();
    draw_pause_picture();
    while (paused) {
        const InputEvent input = next_pause_event();
        if (input.kind == InputKind::window_close) {
            end_on_window_close();
        }
        const bool redraw =
            input.kind == InputKind::exposed || input.kind == InputKind::program_key;
        if (redraw && paused) {
            draw_pause_picture();
        }
    }
    caption_facts.paused = false;
    show_caption();
}

void toggle_pause() {
    if (paused) {
        paused = false;
    } else if (pause_offered) {
        asked = true;
    }
}

void press_pause_key() {
    if (pause_link != nullptr) {
        pause_link->pause_key();
    } else {
        toggle_pause();
    }
}

void note_window_lost() {
    // A network game goes on for the other player.
    if (!paused && key_source->pauses_on_focus_loss && pause_link == nullptr) {
        toggle_pause();
    }
}

void draw_pause_picture() {
    paint_map(screen);
    const int length = static_cast<int>(std::strlen(PAUSE_TEXT));
    for (int x = PAUSE_TEXT_X - 1; x <= PAUSE_TEXT_X + length; ++x) {
        for (int y = PAUSE_TEXT_Y - 1; y <= PAUSE_TEXT_Y + 1; ++y) {
            blit_tile(screen, TILE_TYPE_EMPTY, x, y);
        }
    }
    for (int k = 0; k < length; ++k) {
        blit_tile(screen, tile_for_char(PAUSE_TEXT[k]), PAUSE_TEXT_X + k, PAUSE_TEXT_Y);
    }
    SDL_Flip(screen);
}
