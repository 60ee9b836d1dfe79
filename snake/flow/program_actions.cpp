// The program's own keys acted on.
#include "flow/program_actions.h"

#include <SDL.h>

#include "flow/pause_state.h"
#include "flow/window_close.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "screens/help_screen.h"
#include "screens/signs.h"

namespace {

// M and F11, each with its sign in the status rows, for a window manager that shows nothing. With
// no audio device M has nothing to turn off or on, and its sign says so.
void toggle_sound_with_sign() {
    toggle_sound();
    show_sign(!sound_device_open ? "NO SOUND" : sound_is_muted() ? "SOUND OFF" : "SOUND ON");
}

void toggle_fullscreen_with_sign() {
    toggle_fullscreen();
    show_sign((screen_flags & SDL_FULLSCREEN) != 0 ? "FULLSCREEN" : "WINDOW");
}

}  // namespace

void act_on_program_key(ProgramAction action) {
    switch (action) {
        case ProgramAction::pause:
            press_pause_key();
            break;
        case ProgramAction::mute:
            toggle_sound_with_sign();
            break;
        case ProgramAction::fullscreen:
            toggle_fullscreen_with_sign();
            break;
        case ProgramAction::quit:
            end_on_window_close();
        case ProgramAction::help:
            press_help_key();
            break;
        case ProgramAction::rejoin:
            if (rejoin_action != nullptr) {
                rejoin_action();
            }
            break;
        case ProgramAction::none:
            break;
    }
}

InputEvent act_on_input(InputEvent input) {
    if (input.kind == InputKind::program_key) {
        act_on_program_key(input.action);
    } else if (input.kind == InputKind::game_key && input.typed && close_help_for_key()) {
        return {InputKind::program_key, input.key};
    }
    return input;
}

InputEvent poll_acted_input() {
    return act_on_input(poll_input());
}

InputEvent wait_acted_input() {
    return act_on_input(wait_input());
}
