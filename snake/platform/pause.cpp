// Pausing a game.
//
// The pause loop runs inside the process_event call that took the pause key (or the help key),
// so no frame runs and no further call is counted while it lasts: a record's call numbers stay
// those of the game.
#include "pause.h"

#include <cstdio>

#include "caption.h"
#include "events.h"
#include "help_screen.h"
#include "keys.h"
#include "overlays.h"
#include "program_keys.h"
#include "render.h"
#include "rules.h"
#include "tally.h"
#include "tiles.h"

bool pause_offered = false;
const PauseLink* pause_link = nullptr;

namespace {

constexpr int SERVE_MS = 20;

bool paused = false;
bool holding = false;  // true while run_hold_loop runs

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

// True while the program is held: paused, or showing the help outside a network game.
bool held() {
    return paused || (help_shown() && pause_link == nullptr && help_may_hold);
}

// Shows the picture of the hold: the PAUSED box while paused, else the map; the help and the
// sign over either.
void draw_hold_picture() {
    if (paused) {
        draw_pause_picture();
    } else {
        drawScreen(screen);
    }
}

// The caption says "paused" while the pause lasts.
void show_pause_in_caption() {
    if (caption_facts.paused != paused) {
        caption_facts.paused = paused;
        show_caption();
    }
}

// Waits, sleeping, for the events of the hold until neither the pause nor the help holds the
// program. Keys other than the program's are dropped (one closes the help when it is shown); a
// window close ends the program as at any other time.
void run_hold_loop() {
    holding = true;
    show_pause_in_caption();
    draw_hold_picture();
    while (held()) {
        SDL_Event event;
        if (!next_pause_event(event)) {
            continue;
        }
        if (event.type == SDL_QUIT) {
            end_on_window_close();
        }
        const bool redraw = event.type == SDL_VIDEOEXPOSE ||
                            (event.type == SDL_KEYDOWN && take_program_key(event.key.keysym));
        if (redraw && held()) {
            show_pause_in_caption();
            draw_hold_picture();
        }
    }
    holding = false;
    show_pause_in_caption();
}

}  // namespace

bool game_paused() {
    return paused;
}

void toggle_pause() {
    if (paused) {
        paused = false;
    } else if (pause_offered) {
        paused = true;
        if (!holding) {
            run_hold_loop();
        }
    }
}

void hold_for_help() {
    if (!holding) {
        run_hold_loop();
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
    draw_pause_box(screen);
    draw_overlays(screen);
    SDL_Flip(screen);
}

void draw_pause_box(SDL_Surface* surface) {
    blit_framed_box(surface, PAUSE_BOX_LEFT, PAUSE_BOX_TOP, PAUSE_BOX_RIGHT, PAUSE_BOX_BOTTOM);
    blit_text(surface, PAUSE_TEXT, PAUSE_TEXT_X, PAUSE_TEXT_Y);
    char line[MAP_WIDTH + 1];
    snprintf(line, sizeof line, "LEVEL %d", game_level);
    blit_centred_text(surface, line, PAUSE_BOX_LEFT + 1, PAUSE_BOX_RIGHT - 1, PAUSE_TEXT_Y + 2);
    format_match_tally(match_tally, line, sizeof line);
    blit_centred_text(surface, line, PAUSE_BOX_LEFT + 1, PAUSE_BOX_RIGHT - 1, PAUSE_TEXT_Y + 3);
}
