// What the unit tests share: SDL on the dummy driver, a clean game state, and scripted keys.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "case_names.h"
#include "key_events.h"

// Empties SDL's event queue, puts every entry of the game's state list back to its program-start
// value (state.h: maps, records, pills, generator, flags, queues), and the program's wiring too
// (graphics.h: key source and observer, flow observer), and keeps frames unpaced. SDL stays up
// for the whole test program.
void reset_game_state();

// Pushes the keys, then runs process_event once.
void press_keys(std::initializer_list<int> keys);

// The keys waiting in queue q, oldest first; takes them out.
std::vector<int> take_all(int q);

// Counts the cells of the map that hold tile.
int count_tiles(int tile);

// The tile that background_tile_map holds at cell (x, y).
int map_tile(int x, int y);

// True when the 8x8 pixels of cell (x, y) of the display show tile's artwork.
bool screen_cell_shows(int x, int y, int tile);

// What the display shows in row y from column x on, length cells: each text tile as its
// character, floor as a space, a wall as '#', and '~' for any other tile.
std::string screen_text(int x, int y, int length);

// Writes tile into every cell of both maps.
void fill_map(int tile);

// Installs a key source that presses each key as a real SDL key-down event just before its
// process_event call (counted from 1 for the next call) and takes in the real key-downs as the live
// keyboard does, after calling observe (if given) with the call's number. A run that goes past
// call_limit calls aborts the test program rather than wait for a key that never comes.
void script_keys(const std::vector<ScriptedKey>& keys,
                 void (*observe)(unsigned long call) = nullptr, unsigned long call_limit = 100000);

// Starts a game of players on level from a clean state, with keys scripted per frame (frame n
// is process_event call n).
void start_test_game(int players, int level, const std::vector<ScriptedKey>& keys = {});

// Puts player i's head on cell (x, y), heading there.
void place_snake(int i, int x, int y, std::uint8_t heading);

// Runs whole frames of the running game until it ends or count frames have run; returns the
// number of frames run.
int run_frames(int players, int count);

// How many draws of rand_num lead from generator state before to state after (-1 if none
// within a million).
int draws_between(std::uint32_t before, std::uint32_t after);

// The generator state from which the next rand_num returns result (0..16777215).
std::uint32_t rand_state_before(std::uint32_t result);
