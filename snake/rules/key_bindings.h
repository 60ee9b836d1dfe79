// The game's key bindings: one table of what each key does for whom, which the key queues, the
// rules, the title screen, the network game and the event pump all read.
#pragma once

#include <cstdint>
#include <span>

#include "key_codes.h"
#include "keys.h"

// What a bound key asks for: up to shorter, each player has one of each; the rest are shared.
enum class KeyAction : std::uint8_t {
    none,  // no row binds the key: it is dropped where it is read
    up,
    down,
    left,
    right,
    double_strength,
    longer,
    shorter,
    one_player,   // title screen: a game for one player
    two_players,  // title screen: a game for two
    level_down,   // end the game; the next is on the level below
    level_up,     // end the game; the next is on the level above
    to_title,     // end the game and go back to the title screen
};

// One binding. game_key is the code that the queues, the rules, records and network messages
// carry, and it never changes; physical_key is the key-down that feeds it, which only the event
// pump reads.
struct KeyBinding {
    int queue;  // QUEUE_PLAYER_1 or QUEUE_PLAYER_2 for a player's key, QUEUE_OTHER for a shared one
    KeyAction action;
    int game_key;
    int physical_key;
};

// The binding of game key k, or null when k is bound to nothing.
const KeyBinding* binding_for_game_key(int k);

// What game key k, taken from queue q, asks for; KeyAction::none when it is bound elsewhere or
// not at all.
KeyAction key_action(int q, int k);

// The game key bound to action for queue q, or KEY_UNKNOWN when there is none.
int game_key_for_action(int q, KeyAction action);

// The game key that a key-down of physical key sym feeds, by the binding table.
int game_key_for_physical(int sym);

// The game key that physical key sym feeds under table: the game key of the row that sym is
// bound to; KEY_UNKNOWN for a game key whose row is fed by another physical key, so that a key
// freed by a rebinding enters as an unrouted key; sym itself for every other key.
constexpr int game_key_for_physical_in(std::span<const KeyBinding> table, int sym) {
    for (const KeyBinding& row : table) {
        if (row.physical_key == sym) {
            return row.game_key;
        }
    }
    for (const KeyBinding& row : table) {
        if (row.game_key == sym) {
            return KEY_UNKNOWN;
        }
    }
    return sym;
}
