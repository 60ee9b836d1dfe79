// The pause's state.
#include "flow/pause_state.h"

#include "rules/keys.h"
#include "screens/help_screen.h"

bool pause_offered = false;
const PauseLink* pause_link = nullptr;

namespace {

bool asked = false;       // a pause asked for in this call, not yet served
bool help_asked = false;  // the help's hold asked for in this call, not yet served
bool paused = false;
bool serving = false;  // true while serve_pause runs

}  // namespace

bool game_paused() {
    return paused;
}

bool pause_asked() {
    return asked || help_asked;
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

void begin_serving_pause() {
    paused = paused || asked;
    asked = false;
    help_asked = false;
    serving = true;
}

void end_serving_pause() {
    serving = false;
}

void end_pause() {
    paused = false;
}

bool pause_holds() {
    return paused || help_holds();
}
