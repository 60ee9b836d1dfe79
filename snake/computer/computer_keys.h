// The computer as a source of game keys: in every call it takes in the heading keys of the
// snakes it steers, and hands on the other keys of the source it stands in front of.
#pragma once

#include "computer/computer.h"
#include "rules/level.h"

// Which snakes the computer steers, and at what strength each.
struct ComputerSides {
    bool steers[PLAYER_COUNT];
    ComputerStrength strength[PLAYER_COUNT];
};

// The strengths the program's computer plays at (the command line's --computer), player 1's side
// then player 2's: normal at program start.
extern ComputerStrength computer_strengths[PLAYER_COUNT];

// Installs the computer as the key source in front of the source in force. At the start of each
// call that source's call_started runs first, then the computer takes in, with take_key, each
// key computer_key gives for a snake it steers. A key-down is handed on to that source unless it
// is routed to the queue of a snake the computer steers: a player's key of such a snake does
// nothing. Shared keys (F5, F6, F10) and the window close are handed on.
void install_computer_keys(const ComputerSides& sides);

// Puts back the source that install_computer_keys stood in front of; nothing when none is
// installed.
void remove_computer_keys();

// True while install_computer_keys is in force.
bool computer_keys_installed();
