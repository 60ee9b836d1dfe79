// The game's key bindings.
#include "key_bindings.h"

#include <iterator>

namespace {

// Player 1 steers with the arrows and uses the keypad; player 2 steers with W A S D and uses the
// digits 1 2 3. Every physical key is the game key it feeds.
constexpr KeyBinding KEY_BINDINGS[] = {
    {QUEUE_PLAYER_1, KeyAction::up, KEY_UP, KEY_UP},
    {QUEUE_PLAYER_1, KeyAction::down, KEY_DOWN, KEY_DOWN},
    {QUEUE_PLAYER_1, KeyAction::left, KEY_LEFT, KEY_LEFT},
    {QUEUE_PLAYER_1, KeyAction::right, KEY_RIGHT, KEY_RIGHT},
    {QUEUE_PLAYER_1, KeyAction::double_strength, KEY_KP9, KEY_KP9},
    {QUEUE_PLAYER_1, KeyAction::longer, KEY_KP_PLUS, KEY_KP_PLUS},
    {QUEUE_PLAYER_1, KeyAction::shorter, KEY_KP_MINUS, KEY_KP_MINUS},

    {QUEUE_PLAYER_2, KeyAction::up, KEY_W, KEY_W},
    {QUEUE_PLAYER_2, KeyAction::down, KEY_S, KEY_S},
    {QUEUE_PLAYER_2, KeyAction::left, KEY_A, KEY_A},
    {QUEUE_PLAYER_2, KeyAction::right, KEY_D, KEY_D},
    {QUEUE_PLAYER_2, KeyAction::double_strength, KEY_1, KEY_1},
    {QUEUE_PLAYER_2, KeyAction::longer, KEY_3, KEY_3},
    {QUEUE_PLAYER_2, KeyAction::shorter, KEY_2, KEY_2},

    {QUEUE_OTHER, KeyAction::one_player, KEY_F1, KEY_F1},
    {QUEUE_OTHER, KeyAction::two_players, KEY_F2, KEY_F2},
    {QUEUE_OTHER, KeyAction::level_down, KEY_F5, KEY_F5},
    {QUEUE_OTHER, KeyAction::level_up, KEY_F6, KEY_F6},
    {QUEUE_OTHER, KeyAction::to_title, KEY_F10, KEY_F10},
};

constexpr KeyAction PLAYER_ACTIONS[] = {
    KeyAction::up,
    KeyAction::down,
    KeyAction::left,
    KeyAction::right,
    KeyAction::double_strength,
    KeyAction::longer,
    KeyAction::shorter,
};
constexpr KeyAction SHARED_ACTIONS[] = {
    KeyAction::one_player, KeyAction::two_players, KeyAction::level_down,
    KeyAction::level_up,   KeyAction::to_title,
};

// How many rows bind action for queue q.
constexpr int rows_for(int q, KeyAction action) {
    int rows = 0;
    for (const KeyBinding& row : KEY_BINDINGS) {
        rows += row.queue == q && row.action == action ? 1 : 0;
    }
    return rows;
}

// True when every player has each player action on exactly one row and the function-key queue
// each shared action, and no other row exists.
constexpr bool every_action_bound_once() {
    int expected = 0;
    for (const KeyAction action : PLAYER_ACTIONS) {
        if (rows_for(QUEUE_PLAYER_1, action) != 1 || rows_for(QUEUE_PLAYER_2, action) != 1) {
            return false;
        }
        expected += 2;
    }
    for (const KeyAction action : SHARED_ACTIONS) {
        if (rows_for(QUEUE_OTHER, action) != 1) {
            return false;
        }
        ++expected;
    }
    return expected == static_cast<int>(std::size(KEY_BINDINGS));
}

// True when no game key and no physical key sits on two rows, and every key is an SDL 1.2 key
// symbol other than KEY_UNKNOWN, which stands for a freed key.
constexpr bool every_key_on_one_row() {
    for (const KeyBinding& row : KEY_BINDINGS) {
        for (const int key : {row.game_key, row.physical_key}) {
            if (key <= KEY_UNKNOWN || key >= KEY_CODE_LIMIT) {
                return false;
            }
        }
        int game_rows = 0;
        int physical_rows = 0;
        for (const KeyBinding& other : KEY_BINDINGS) {
            game_rows += other.game_key == row.game_key ? 1 : 0;
            physical_rows += other.physical_key == row.physical_key ? 1 : 0;
        }
        if (game_rows != 1 || physical_rows != 1) {
            return false;
        }
    }
    return true;
}

static_assert(every_action_bound_once(), "each player has every action once, each shared key once");
static_assert(every_key_on_one_row(), "no key is bound twice");

}  // namespace

const KeyBinding* binding_for_game_key(int k) {
    for (const KeyBinding& row : KEY_BINDINGS) {
        if (row.game_key == k) {
            return &row;
        }
    }
    return nullptr;
}

KeyAction key_action(int q, int k) {
    const KeyBinding* row = binding_for_game_key(k);
    return row != nullptr && row->queue == q ? row->action : KeyAction::none;
}

int game_key_for_action(int q, KeyAction action) {
    for (const KeyBinding& row : KEY_BINDINGS) {
        if (row.queue == q && row.action == action) {
            return row.game_key;
        }
    }
    return KEY_UNKNOWN;
}

int game_key_for_physical(int sym) {
    return game_key_for_physical_in(KEY_BINDINGS, sym);
}
