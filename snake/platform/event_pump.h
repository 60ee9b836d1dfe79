// SDL's events as the program's own input events: the one place that reads SDL's event queue.
#pragma once

// What an SDL event is to the program. Every other event (key releases, the mouse, a regained
// focus) is dropped by the pump.
enum class InputKind : unsigned char {
    none,          // no event is pending
    game_key,      // a key-down that belongs to the game; key holds its key code
    program_key,   // a key-down of the program's own keys (program_keys.h), already acted on
    window_close,  // the window was closed
    focus_lost,    // the window was iconified or lost the keyboard focus
    exposed,       // the window's picture must be drawn again
};

struct InputEvent {
    InputKind kind;
    int key;  // game_key: the SDL 1.2 key symbol
};

// The next pending event; {none} when SDL holds none. A program key is acted on before it is
// returned, the same in a game, while paused and while a network game waits. Once a window
// close has been read, every later call returns it again: the window stays closed.
InputEvent poll_input();

// As poll_input, but sleeps until an event comes (or returns {none} after a short sleep when SDL
// cannot wait).
InputEvent wait_input();

// Drops every pending event unread and forgets a close already read (a test's clean start).
void drop_pending_input();
