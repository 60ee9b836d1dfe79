// SDL's events as the program's own input events: the one place that reads SDL's event queue.
#pragma once

// What an SDL event is to the program. Every other event (key releases, the mouse, a regained
// focus) is dropped by the pump.
enum class InputKind : unsigned char {
    none,          // no event is pending
    game_key,      // a key-down that belongs to the game; key holds the game key its physical
                   // key feeds (key_bindings.h); or a gamepad's button, hat or stick, with
                   // the game key of its row (gamepads.h)
    program_key,   // a key-down of the program's own keys (program_keys.h), already acted on
    window_close,  // the window was closed
    focus_lost,    // the window was iconified or lost the keyboard focus
    exposed,       // the window's picture must be drawn again
};

struct InputEvent {
    InputKind kind;
    int key;  // game_key: the game's key code
};

// The next pending event; {none} when there is none. A program key is acted on before it is
// returned, the same in a game, while paused and while a network game waits.
InputEvent poll_input();

// As poll_input, but sleeps until an event comes (or returns {none} after a short sleep when SDL
// cannot wait).
InputEvent wait_input();

// Drops every pending event unread (a test's clean start).
void drop_pending_input();
