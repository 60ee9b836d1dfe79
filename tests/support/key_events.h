// Real SDL events for tests and benchmarks: key presses, key releases and the window close, put
// into SDL's event queue as the keyboard and the window manager would, and keys scripted per
// process_event call.
#pragma once

#include <span>

// Puts a key-down (or key-up) event for key code k, with modifier state mod (SDL's KMOD_ bits),
// into SDL's event queue. Ends the program with a message when SDL's queue takes no more.
void push_key_down(int k, int mod = 0);
void push_key_up(int k);

// Puts a window close (SDL_QUIT) into SDL's event queue.
void push_window_close();

// A key pressed times times, as real key-down events with modifier state mod, just before
// process_event call call.
struct ScriptedKey {
    unsigned long call;
    int key;
    int times = 1;
    int mod = 0;
};

// Presses the keys of script that belong to call.
void press_scripted_keys(std::span<const ScriptedKey> script, unsigned long call);
