// The program's own keys: pause, mute, fullscreen, quit and help, taken out before the key queues.
// This is the table of which key-downs they are; the flow acts on them (flow/program_actions.h).
#pragma once

#include <SDL.h>

#include "rules/key_codes.h"

// What a program key asks for.
enum class ProgramAction : unsigned char {
    none,
    pause,       // P and Pause: the pause, or the network session's pause
    mute,        // M: sound off or on, with its sign
    fullscreen,  // F11: fullscreen or the window, with its sign
    quit,        // Ctrl+Q: ends the program as a closed window does
    help,        // H and F12: the help shown or closed
    rejoin,      // F3 while offered: joins the last host again
};

// One key of the program. It matches a key-down of key when modifiers is 0, or when one of the
// modifier bits in modifiers (SDL's KMOD_ values) is held.
struct ProgramKey {
    int key;
    int modifiers;
    ProgramAction action;
    // Null for a key the program always takes; else the key is the program's only while
    // *offered holds, and the game's (as an unbound key) otherwise. No key file takes it either
    // way.
    const bool* offered = nullptr;
};

// The key that joins the last host again, after a joining side's session ended (F3).
inline constexpr int REJOIN_KEY = KEY_F3;
// True while the rejoin key is offered; the network session sets it.
extern bool rejoin_offered;
// What the rejoin key does while it is offered; the network session sets it.
extern void (*rejoin_action)();

// The row of the program-key table that a key-down of key with modifier state mod matches, or
// null when the key belongs to the game.
const ProgramKey* program_key_for(int key, int mod);

// True when a key-down of key without modifiers belongs to the program (so no key file may bind
// it): the keys of the table above, and H and F12, which open the help.
bool key_taken_by_program(int key);
