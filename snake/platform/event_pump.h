// SDL's events as the program's own input events: the one place that reads SDL's event queue.
#pragma once

#include "platform/program_keys.h"

// What an SDL event is to the program. Every other event (key releases, the mouse, a regained
// focus) is dropped by the pump.
enum class InputKind : unsigned char {
    none,          // no event is pending
    game_key,      // a key-down that belongs to the game; key holds the game key its physical
                   // key feeds (key_bindings.h), typed true; or a gamepad's button, hat or
                   // stick, with the game key of its row (gamepads.h), typed false
    program_key,   // a key-down of the program's own keys (program_keys.h): action says which;
                   // the pump does not act on it, the flow does (flow/program_actions.h)
    window_close,  // the window was closed
    focus_lost,    // the window was iconified or lost the keyboard focus
    exposed,       // the window's picture must be drawn again
};

struct InputEvent {
    InputKind kind;
    int key;  // game_key: the game's key code; program_key: the key symbol
    ProgramAction action = ProgramAction::none;  // program_key: what it asks for
    bool typed = false;  // game_key: it came from the keyboard, not from a gamepad
};

// The next pending event; {none} when there is none. Nothing is acted on here: a program key is
// handed on as an event.
InputEvent poll_input();

// As poll_input, but sleeps until an event comes (or returns {none} after a short sleep when SDL
// cannot wait).
InputEvent wait_input();

// Drops every pending event unread (a test's clean start).
void drop_pending_input();
