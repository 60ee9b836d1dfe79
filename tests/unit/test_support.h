// What the unit tests share: SDL on the dummy driver, a clean game state, and scripted keys.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

// Puts every global of the game back to its program-start state (maps, queues, records, pills,
// generator, level flags) and keeps frames unpaced. SDL stays up for the whole test program.
void reset_game_state();

// Puts a key-down event for key code k into SDL's event queue, as a real key press would.
void push_key_down(int k);
void push_key_up(int k);

// Pushes the keys, then runs process_event once.
void press_keys(std::initializer_list<int> keys);

// The keys waiting in queue q, oldest first; takes them out.
std::vector<int> take_all(int q);

// Counts the cells of the map that hold tile.
int count_tiles(int tile);

// The tile that background_tile_map holds at cell (x, y).
int map_tile(int x, int y);

// Writes tile into every cell of both maps.
void fill_map(int tile);

// A key pressed just before the given process_event call, counted from 1 for the next call.
struct ScriptedKey {
    unsigned long call;
    int key;
};

// Presses each key as a real SDL key-down event just before its process_event call, after
// calling observe (if given) with the call's number. A run that goes past call_limit calls
// aborts the test program rather than wait for a key that never comes.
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

namespace case_names {

// Shows a table case by its name in test reports. A test file brings it in with
// `using case_names::PrintTo;` in the namespace of its case types, where GoogleTest finds it.
template <typename Case>
requires requires(const Case& c, std::ostream& os) {
    os << c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace case_names
