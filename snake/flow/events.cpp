// The game's side of the input events.
#include "flow/events.h"

#include <SDL.h>

#include <initializer_list>

#include "platform/event_pump.h"
#include "flow/pause.h"
#include "platform/program_keys.h"
#include "platform/shutdown.h"
#include "rules/key_codes.h"
#include "rules/keys.h"

// key_codes.h writes SDL 1.2's key symbols as numbers for the code that has no SDL. Emscripten's
// SDL emulation numbers keys as SDL 2 does; the event pump turns them into these (web_events.h).
#ifndef __EMSCRIPTEN__
static_assert(KEY_1 == SDLK_1 && KEY_2 == SDLK_2 && KEY_3 == SDLK_3);
static_assert(KEY_A == SDLK_a && KEY_D == SDLK_d && KEY_H == SDLK_h && KEY_M == SDLK_m &&
              KEY_S == SDLK_s && KEY_W == SDLK_w);
static_assert(KEY_KP9 == SDLK_KP9 && KEY_KP_MINUS == SDLK_KP_MINUS && KEY_KP_PLUS == SDLK_KP_PLUS);
static_assert(KEY_UP == SDLK_UP && KEY_DOWN == SDLK_DOWN && KEY_RIGHT == SDLK_RIGHT &&
              KEY_LEFT == SDLK_LEFT);
static_assert(KEY_F1 == SDLK_F1 && KEY_F2 == SDLK_F2 && KEY_F5 == SDLK_F5 && KEY_F6 == SDLK_F6 &&
              KEY_F10 == SDLK_F10 && KEY_F11 == SDLK_F11 && KEY_F12 == SDLK_F12);
static_assert(KEY_P == SDLK_p && KEY_Q == SDLK_q && KEY_PAUSE == SDLK_PAUSE);
static_assert(KEY_H == SDLK_h && KEY_F12 == SDLK_F12);
static_assert(KEY_UNKNOWN == SDLK_UNKNOWN && KEY_CODE_LIMIT == SDLK_LAST);
#endif

namespace {

// Hands pending events to call until none is left or a pause is asked for; true when it stopped
// at a window close.
bool take_events_of_call(unsigned long call) {
    while (!pause_asked()) {
        const InputEvent input = poll_input();
        switch (input.kind) {
            case InputKind::none:
                return false;
            case InputKind::window_close:
                return true;
            case InputKind::game_key:
                if (key_source->key_down != nullptr) {
                    key_source->key_down(call, input.key);
                }
                break;
            case InputKind::focus_lost:
                note_window_lost();
                break;
            case InputKind::program_key:
            case InputKind::exposed:
                break;
        }
    }
    return false;
}

}  // namespace

void process_event() {
    const unsigned long call = ++process_event_calls;
    for (const key_ops* ops : {key_observer, key_source}) {
        if (ops != nullptr && ops->call_started != nullptr) {
            if (const int status = ops->call_started(call); status != RUN_GOES_ON) {
                end_program(status);
            }
        }
    }
    take_rest_of_call();
}

void take_rest_of_call() {
    if (take_events_of_call(process_event_calls)) {
        end_on_window_close();
    }
}

void end_on_window_close() {
    for (const key_ops* ops : {key_observer, key_source}) {
        if (ops != nullptr && ops->window_closed != nullptr) {
            ops->window_closed(process_event_calls);
        }
    }
    end_program(1);
}
