// Pausing a game.
//
// The pause loop runs inside the process_event call that took the pause key, so no frame runs
// and no further call is counted while it lasts: a record's call numbers stay those of the game.
#include "pause.h"

#include <cstring>

#include "caption.h"
#include "events.h"
#include "gamepads.h"
#include "keys.h"
#include "program_keys.h"
#include "render.h"
#include "tiles.h"

bool pause_offered = false;
const PauseLink* pause_link = nullptr;

namespace {

constexpr int SERVE_MS = 20;

bool paused = false;

// The next event of the pause into event; false when there is none yet. In a network game the
// session is served between events, and may end the pause; otherwise this sleeps until one.
bool next_pause_event(SDL_Event& event) {
    if (pause_link != nullptr) {
        if (SDL_PollEvent(&event) != 0) {
            return true;
        }
        if (!pause_link->serve(SERVE_MS)) {
            paused = false;
        }
        return false;
    }
    if (SDL_WaitEvent(&event) == 0) {
        SDL_Delay(10);  // no event could be waited for: try again without spinning
        return false;
    }
    return true;
}

// Waits, sleeping, for the events of the pause until the pause key ends it. Other keys are
// dropped; a window close ends the program as at any other time.
void run_pause_loop() {
    paused = true;
    caption_facts.paused = true;
    show_caption();
    draw_pause_picture();
    while (paused) {
        SDL_Event event;
        if (!next_pause_event(event)) {
            continue;
        }
        if (event.type == SDL_QUIT) {
            end_on_window_close();
        }
        // A gamepad's moves while paused feed nothing, but its hats' and sticks' positions are
        // kept.
        game_key_for_joystick_event(event);
        const bool redraw = event.type == SDL_VIDEOEXPOSE ||
                            (event.type == SDL_KEYDOWN && take_program_key(event.key.keysym));
        if (redraw && paused) {
            draw_pause_picture();
        }
    }
    caption_facts.paused = false;
    show_caption();
}

}  // namespace

bool game_paused() {
    return paused;
}

void toggle_pause() {
    if (paused) {
        paused = false;
    } else if (pause_offered) {
        run_pause_loop();
    }
}

void press_pause_key() {
    if (pause_link != nullptr) {
        pause_link->pause_key();
    } else {
        toggle_pause();
    }
}

void note_window_activity(const SDL_ActiveEvent& activity) {
    const bool lost = activity.gain == 0 && (activity.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE));
    // A source that takes no real keys is a replay, which only the pause key pauses; a network
    // game goes on for the other player.
    if (lost && !paused && key_source->key_down != nullptr && pause_link == nullptr) {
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
