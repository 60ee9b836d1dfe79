// What the unit tests share: SDL on the dummy driver, a clean game state, and scripted keys.
#pragma once

#include <SDL.h>

#include <initializer_list>

// Puts every global of the game back to its program-start state (maps, queues, records, pills,
// generator, level flags) and keeps frames unpaced. SDL stays up for the whole test program.
void reset_game_state();

// Puts a key-down event for key code k into SDL's event queue, as a real key press would.
void push_key_down(int k);
void push_key_up(int k);

// Pushes the keys, then runs process_event once.
void press_keys(std::initializer_list<int> keys);

// Counts the cells of the map that hold tile.
int count_tiles(int tile);
