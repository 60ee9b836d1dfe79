// The program's own keys.
#include "platform/program_keys.h"

#include <SDL.h>

#include <array>
#include <cstddef>
#include <iterator>

bool rejoin_offered = false;
void (*rejoin_action)() = nullptr;

namespace {

static_assert(KEY_MOD_CTRL == KMOD_CTRL);

// Every key that belongs to the program rather than to the game, from key_actions.def. A key
// added there is taken out of the queues and out of records everywhere at once; a key offered
// after a session only while the session offers it.
constexpr auto PROGRAM_KEYS = [] {
    std::array<ProgramKey, std::size(PROGRAM_KEY_ROWS)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const ProgramKeyRow& row = PROGRAM_KEY_ROWS[i];
        keys[i] = {row.key, row.modifiers, row.action,
                   taken_always(row.action) ? nullptr : &rejoin_offered};
    }
    return keys;
}();

}  // namespace

const ProgramKey* program_key_for(int key, int mod) {
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && (row.modifiers == 0 || (mod & row.modifiers) != 0) &&
            (row.offered == nullptr || *row.offered)) {
            return &row;
        }
    }
    return nullptr;
}

bool key_taken_by_program(int key) {
    // Offered or not: a key file never binds a key the program may take.
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && row.modifiers == 0) {
            return true;
        }
    }
    return false;
}
