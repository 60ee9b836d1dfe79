// The end of the program at a closed window.
#include "flow/window_close.h"

#include <initializer_list>

#include "platform/shutdown.h"
#include "rules/keys.h"

void end_on_window_close() {
    for (const key_ops* ops : {key_observer, key_source}) {
        if (ops != nullptr && ops->window_closed != nullptr) {
            ops->window_closed(process_event_calls);
        }
    }
    end_program(1);
}
