// The game's key bindings: one table of what each key does for whom, which the key queues, the
// rules, the title screen, the network game and the event pump all read.
#pragma once

#include <cstdint>
#include <span>

#include "rules/key_codes.h"
#include "rules/queues.h"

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

// What on a gamepad feeds a row: a button pressed, a hat pushed one way, or a stick's axis moved
// out of its dead zone one way.
enum class PadInputKind : std::uint8_t { none, button, hat, axis };

inline constexpr int GAMEPAD_COUNT = 2;  // the first two joysticks, players 1 and 2
inline constexpr int PAD_BUTTONS = 32;   // buttons 0 .. 31 can be bound
inline constexpr int PAD_HATS = 4;
inline constexpr int PAD_AXES = 16;
// A hat's directions, as SDL 1.2's SDL_HAT_ bits.
inline constexpr int HAT_UP = 1;
inline constexpr int HAT_RIGHT = 2;
inline constexpr int HAT_DOWN = 4;
inline constexpr int HAT_LEFT = 8;

struct PadInput {
    PadInputKind kind = PadInputKind::none;
    int index = 0;      // the button, hat or axis number
    int direction = 0;  // hat: one HAT_ bit; axis: -1 or +1; button: 0
    friend constexpr bool operator==(const PadInput&, const PadInput&) = default;
};

// One binding. game_key is the code that the queues, the rules, records and network messages
// carry, and it never changes; physical_key (and a shared row's second_key) is the key-down that
// feeds it, which only the event pump reads, and pad[p] what feeds it on gamepad p (0 for player
// 1's); a player's row takes input from that player's gamepad only.
struct KeyBinding {
    int queue;  // QUEUE_PLAYER_1 or QUEUE_PLAYER_2 for a player's key, QUEUE_OTHER for a shared one
    KeyAction action;
    int game_key;
    int physical_key;
    int second_key = KEY_UNKNOWN;  // a shared row's other key; KEY_UNKNOWN for none
    PadInput pad[GAMEPAD_COUNT] = {};
};

// How many rows the binding table has: every player's seven actions and the five shared keys.
inline constexpr int KEY_BINDING_ROWS = 19;

// The table in force: the default until a key file's table is installed.
std::span<const KeyBinding> key_bindings();

// The default table: player 1 on the arrows and the keypad, player 2 on W A S D and 1 2 3, each
// player's gamepad steering with its hat, double strength, longer and shorter on buttons 0, 1
// and 2, Start (button 7) as F1 on the first gamepad and F2 on the second, Back (button 6) as F10.
std::span<const KeyBinding> default_key_bindings();

// What is wrong with table as a binding table, or null when nothing is: each player action once
// per player and each shared action once, in the default's order of rows, with the default's
// game keys; no physical key (first or second) and no input of one gamepad on two rows; every
// key an SDL 1.2 key symbol; a player's row fed by that player's gamepad only. The default table
// passes, as a compile-time check shows.
const char* key_binding_fault(std::span<const KeyBinding> table);

// Installs table (KEY_BINDING_ROWS rows that key_binding_fault passes) as the table in force.
void install_key_bindings(std::span<const KeyBinding> table);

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
// bound to (as its first or second key); KEY_UNKNOWN for a game key whose row is fed by another
// physical key, so that a key freed by a rebinding enters as an unrouted key; sym itself for
// every other key.
constexpr int game_key_for_physical_in(std::span<const KeyBinding> table, int sym) {
    for (const KeyBinding& row : table) {
        if (row.physical_key == sym || (row.second_key != KEY_UNKNOWN && row.second_key == sym)) {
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
