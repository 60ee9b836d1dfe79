// The game's state, listed once.
#include "rules/state.h"

#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>

#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/tiles.h"

namespace {

// How the digest takes an entry of the list.
struct hashed {};      // whole
struct live_pills {};  // only the slots below pill_num
struct not_hashed {};  // not at all

// Every piece of state the game keeps between frames, hashed entries in the digest's order. The
// program's wiring (the key source and observer, the flow's observer) is no game state: it has a
// reset of its own.
template <typename Visit>
constexpr void visit_game_state(Visit&& visit) {
    visit(hashed{}, background_tile_map);
    visit(hashed{}, arena);
    visit(hashed{}, player);
    visit(hashed{}, pill_num);
    visit(live_pills{}, pill);
    visit(hashed{}, next_rand);
    visit(not_hashed{}, game_level);
    visit(not_hashed{}, game_restart);
    visit(not_hashed{}, game_ended);
    visit(not_hashed{}, key_buffer);
    visit(not_hashed{}, key_buffer_head);
    visit(not_hashed{}, key_buffer_tail);
    visit(not_hashed{}, process_event_calls);
}

// The fields of each record, in declaration order. A structured binding must name every field,
// so a field added to a record does not compile until it is added here too.
auto fields(const body_cell& c) {
    const auto& [x, y] = c;
    return std::tie(x, y);
}

auto fields(const pill_type& p) {
    const auto& [x, y, type, life] = p;
    return std::tie(x, y, type, life);
}

auto fields(const snake_type& s) {
    const auto& [head, target_length, length, direction, next_direction, blocked_by,
                 double_strength, restore_x, restore_y, x, y, next_x, next_y, energy, move_delay,
                 move_timer, regen_timer, body] = s;
    return std::tie(head, target_length, length, direction, next_direction, blocked_by,
                    double_strength, restore_x, restore_y, x, y, next_x, next_y, energy, move_delay,
                    move_timer, regen_timer, body);
}

// FNV-1a, 64 bits, fed one value at a time so that no padding byte counts.
constexpr std::uint64_t FNV_OFFSET = 14695981039346656037ULL;
constexpr std::uint64_t FNV_PRIME = 1099511628211ULL;

// Feeds a number, an array element by element or a record field by field.
template <typename T>
void hash(std::uint64_t& h, const T& item) {
    if constexpr (std::is_integral_v<T>) {
        auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(item));
        for (int byte = 0; byte < 8; ++byte) {
            h = (h ^ (bits & 0xFF)) * FNV_PRIME;
            bits >>= 8;
        }
    } else if constexpr (std::is_array_v<T>) {
        for (const auto& element : item) {
            hash(h, element);
        }
    } else {
        std::apply([&h](const auto&... field) { (hash(h, field), ...); }, fields(item));
    }
}

// The bytes of every entry of the list, one after another.
constexpr std::size_t STATE_BYTES = [] {
    std::size_t n = 0;
    visit_game_state([&n](auto, const auto& item) { n += sizeof item; });
    return n;
}();
struct state_copy {
    unsigned char bytes[STATE_BYTES];
};

void copy_state_into(state_copy& copy) {
    std::size_t at = 0;
    visit_game_state([&](auto, const auto& item) {
        static_assert(std::is_trivially_copyable_v<std::remove_cvref_t<decltype(item)>>);
        std::memcpy(copy.bytes + at, &item, sizeof item);
        at += sizeof item;
    });
}

void copy_state_from(const state_copy& copy) {
    std::size_t at = 0;
    visit_game_state([&](auto, auto& item) {
        std::memcpy(&item, copy.bytes + at, sizeof item);
        at += sizeof item;
    });
}

state_copy copy_of_state() {
    state_copy copy;
    copy_state_into(copy);
    return copy;
}

// Taken before main, when every entry still holds the value it is initialised with.
const state_copy start_state = copy_of_state();
state_copy saved_state;
state_copy slot_states[GAME_STATE_SLOTS];
state_copy digest_scratch;

}  // namespace

std::uint64_t game_state_digest() {
    std::uint64_t h = FNV_OFFSET;
    visit_game_state([&h]<typename Mark>(Mark, const auto& item) {
        if constexpr (std::is_same_v<Mark, hashed>) {
            hash(h, item);
        } else if constexpr (std::is_same_v<Mark, live_pills>) {
            for (int k = 0; k < pill_num; ++k) {
                hash(h, item[k]);
            }
        }
    });
    return h;
}

void restore_start_state() {
    copy_state_from(start_state);
}

void save_game_state() {
    copy_state_into(saved_state);
}

void restore_game_state() {
    copy_state_from(saved_state);
}

void save_game_state_to(int slot) {
    copy_state_into(slot_states[slot]);
}

void restore_game_state_from(int slot) {
    copy_state_from(slot_states[slot]);
}

std::uint64_t saved_game_state_digest(int slot) {
    copy_state_into(digest_scratch);
    copy_state_from(slot_states[slot]);
    const std::uint64_t digest = game_state_digest();
    copy_state_from(digest_scratch);
    return digest;
}

int game_state_entry_count() {
    int n = 0;
    visit_game_state([&n](auto, const auto&) { ++n; });
    return n;
}

GameStateEntry game_state_entry(int index) {
    GameStateEntry found = {nullptr, 0};
    int n = 0;
    visit_game_state([&](auto, auto& item) {
        if (n++ == index) {
            found = {&item, sizeof item};
        }
    });
    return found;
}
