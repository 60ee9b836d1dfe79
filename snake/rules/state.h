// The game's state, listed once: the digest that shows two runs alike, and the reset, save and
// restore that put the state back.
#pragma once

#include <cstddef>
#include <cstdint>

// A hash of the entries of the state list marked for it: both tile maps, both player records
// field by field, the live pills and the generator state.
std::uint64_t game_state_digest();

// Puts every entry of the state list back to its value at program start: both maps, both
// records, the pills, the generator, the level, restart and end flags, the key queues and the
// process_event call count. The program's wiring is reset apart (reset_program_wiring).
void restore_start_state();

// Keeps a copy of every entry of the state list, and puts the kept copy back.
void save_game_state();
void restore_game_state();

// A fixed ring of saved states for a network game's rollback, allocated once with the program.
inline constexpr int GAME_STATE_SLOTS = 20;

// Keeps a copy of every entry of the state list in slot (0 .. GAME_STATE_SLOTS - 1), and puts
// the copy in slot back.
void save_game_state_to(int slot);
void restore_game_state_from(int slot);

// The digest of the state kept in slot, as game_state_digest would give it once restored; the
// present state is left as it is.
std::uint64_t saved_game_state_digest(int slot);

// Where one entry of the state list lies, for a test that changes every entry.
struct GameStateEntry {
    void* address;
    std::size_t bytes;
};

// The number of entries of the state list; each one, in the list's order (index below it).
int game_state_entry_count();
GameStateEntry game_state_entry(int index);
