// Pausing a game, and holding the program while the help is shown.
//
// A pause key, a lost window or the network session asks for the pause within a process_event
// call, and the help key asks for its hold there too; the frame loop serves either right after
// that call and before the frame's rules, so no frame runs and no further call is counted while
// it lasts: a record's call numbers stay those of the game.
#include "flow/pause.h"

#include "flow/events.h"
#include "flow/program_actions.h"
#include "platform/event_pump.h"
#include "platform/render.h"
#include "rules/keys.h"
#include "screens/caption.h"
#include "screens/help_screen.h"
#include "screens/pause_box.h"

bool pause_offered = false;
const PauseLink* pause_link = nullptr;

namespace {

constexpr int SERVE_MS = 20;

bool asked = false;       // a pause asked for in this call, not yet served
bool help_asked = false;  // the help's hold asked for in this call, not yet served
bool paused = false;
bool serving = false;  // true while serve_pause runs

// The next input event of the hold; {none} when there is none yet. In a network game the
// session is served between events, and may end the pause; otherwise this sleeps until one
// comes.
InputEvent next_pause_event() {
    if (pause_link == nullptr) {
        return wait_acted_input();
    }
    if (const InputEvent input = poll_acted_input(); input.kind != InputKind::none) {
        return input;
    }
    if (!pause_link->serve(SERVE_MS)) {
        paused = false;
    }
    return {InputKind::none, 0};
}

// True while the program is held: paused, or by the help.
bool held() {
    return paused || help_holds();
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

}  // namespace

bool game_paused() {
    return paused;
}

bool pause_asked() {
    return asked || help_asked;
}

void serve_pause() {
    paused = paused || asked;
    asked = false;
    help_asked = false;
    serving = true;
    show_pause_in_caption();
    draw_hold_picture();
    while (held()) {
        const InputEvent input = next_pause_event();
        if (input.kind == InputKind::window_close) {
            end_on_window_close();
        }
        const bool redraw =
            input.kind == InputKind::exposed || input.kind == InputKind::program_key;
        if (redraw && held()) {
            show_pause_in_caption();
            draw_hold_picture();
        }
    }
    serving = false;
    show_pause_in_caption();
}

void toggle_pause() {
    if (paused) {
        paused = false;
    } else if (pause_offered) {
        if (serving) {
            paused = true;
        } else {
            asked = true;
        }
    }
}

bool help_holds() {
    return help_shown() && pause_link == nullptr && help_may_hold;
}

void press_help_key() {
    if (close_help_for_key()) {
        return;
    }
    show_help();
    if (help_holds()) {
        hold_for_help();
    }
}

void hold_for_help() {
    if (!serving) {
        help_asked = true;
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
