// Ending the program.
#include "platform/shutdown.h"

#include <unistd.h>

#include <cstdlib>

namespace {

// Set just before exit() runs the atexit handlers, so guard_exit_without_display can recognise a
// deliberate exit.
bool exit_on_purpose = false;

}  // namespace

void end_program(int status) {
    exit_on_purpose = true;
    exit(status);
}

void guard_exit_without_display() {
    if (!exit_on_purpose) {
        _exit(1);
    }
}
