// The game's side of the input events.
#include "flow/events.h"

#include <initializer_list>

#include "flow/pause.h"
#include "flow/program_actions.h"
#include "platform/event_pump.h"
#include "platform/shutdown.h"
#include "rules/keys.h"

namespace {

// Hands pending events to call until none is left or a pause is asked for; true when it stopped
// at a window close.
bool take_events_of_call(unsigned long call) {
    while (!pause_asked()) {
        const InputEvent input = poll_acted_input();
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
