// The game's key bindings.
#include "rules/key_bindings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <iterator>

namespace {

constexpr PadInput button(int index) {
    return {PadInputKind::button, index, 0};
}
constexpr PadInput hat(int direction) {
    return {PadInputKind::hat, 0, direction};
}
constexpr PadInput NO_PAD = {};

// Buttons of the common gamepad layout (an Xbox pad's A, B, X, Back and Start).
constexpr int PAD_BUTTON_DOUBLE_STRENGTH = 0;
constexpr int PAD_BUTTON_LONGER = 1;
constexpr int PAD_BUTTON_SHORTER = 2;
constexpr int PAD_BUTTON_BACK = 6;
constexpr int PAD_BUTTON_START = 7;

// Player 1's rows, player 2's, then the shared ones. Every physical key is the game key it feeds.
constexpr KeyBinding DEFAULT_KEY_BINDINGS[] = {
#define PLAYER_ACTION(action, word, screen_label, key_1, pad_1, key_2, pad_2) \
    {QUEUE_PLAYER_1, KeyAction::action, key_1, key_1, KEY_UNKNOWN, {pad_1, NO_PAD}},
#include "rules/key_actions.def"
#define PLAYER_ACTION(action, word, screen_label, key_1, pad_1, key_2, pad_2) \
    {QUEUE_PLAYER_2, KeyAction::action, key_2, key_2, KEY_UNKNOWN, {NO_PAD, pad_2}},
#include "rules/key_actions.def"
#define SHARED_ACTION(action, word, key, pad_1, pad_2) \
    {QUEUE_OTHER, KeyAction::action, key, key, KEY_UNKNOWN, {pad_1, pad_2}},
#include "rules/key_actions.def"
};
static_assert(std::size(DEFAULT_KEY_BINDINGS) == KEY_BINDING_ROWS);

// The table in force: the default until a loaded table is installed.
std::array<KeyBinding, KEY_BINDING_ROWS> bindings_in_force = std::to_array(DEFAULT_KEY_BINDINGS);

constexpr KeyAction PLAYER_ACTIONS[] = {
#define PLAYER_ACTION(action, ...) KeyAction::action,
#include "rules/key_actions.def"
};
constexpr KeyAction SHARED_ACTIONS[] = {
#define SHARED_ACTION(action, ...) KeyAction::action,
#include "rules/key_actions.def"
};

// How many rows bind action for queue q.
constexpr int rows_for(int q, KeyAction action) {
    int rows = 0;
    for (const KeyBinding& row : DEFAULT_KEY_BINDINGS) {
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
    return expected == static_cast<int>(std::size(DEFAULT_KEY_BINDINGS));
}

// True when key is an SDL 1.2 key symbol other than KEY_UNKNOWN, which stands for a freed key.
constexpr bool real_key(int key) {
    return key > KEY_UNKNOWN && key < KEY_CODE_LIMIT;
}

// True when input is nothing, or a button, hat direction or axis direction in the bounds the
// gamepad code keeps state for.
constexpr bool pad_input_in_bounds(const PadInput& input) {
    switch (input.kind) {
        case PadInputKind::none:
            return input.index == 0 && input.direction == 0;
        case PadInputKind::button:
            return input.index >= 0 && input.index < PAD_BUTTONS && input.direction == 0;
        case PadInputKind::hat:
            return input.index >= 0 && input.index < PAD_HATS &&
                   (input.direction == HAT_UP || input.direction == HAT_RIGHT ||
                    input.direction == HAT_DOWN || input.direction == HAT_LEFT);
        case PadInputKind::axis:
            return input.index >= 0 && input.index < PAD_AXES &&
                   (input.direction == -1 || input.direction == 1);
    }
    return false;
}

// How many first and second keys of table are key.
constexpr int rows_fed_by_key(std::span<const KeyBinding> table, int key) {
    int rows = 0;
    for (const KeyBinding& row : table) {
        rows += (row.physical_key == key ? 1 : 0) + (row.second_key == key ? 1 : 0);
    }
    return rows;
}

// How many rows of table gamepad p's input feeds.
constexpr int rows_fed_by_pad(std::span<const KeyBinding> table, int p, const PadInput& input) {
    int rows = 0;
    for (const KeyBinding& row : table) {
        rows += row.pad[p] == input ? 1 : 0;
    }
    return rows;
}

// key_binding_fault's rule, at compile time for the default and at run time for a loaded table.
constexpr const char* binding_fault_in(std::span<const KeyBinding> table) {
    if (table.size() != std::size(DEFAULT_KEY_BINDINGS)) {
        return "the table has another number of rows than the default";
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        const KeyBinding& row = table[i];
        const KeyBinding& standard = DEFAULT_KEY_BINDINGS[i];
        if (row.queue != standard.queue || row.action != standard.action ||
            row.game_key != standard.game_key) {
            return "a row's queue, action or game key differs from the default's";
        }
        if (!real_key(row.game_key) || !real_key(row.physical_key) ||
            (row.second_key != KEY_UNKNOWN && !real_key(row.second_key))) {
            return "a key is not an SDL 1.2 key symbol";
        }
        if (row.queue != QUEUE_OTHER && row.second_key != KEY_UNKNOWN) {
            return "a player's row has a second key";
        }
        for (const int key : {row.physical_key, row.second_key}) {
            if (key != KEY_UNKNOWN && rows_fed_by_key(table, key) != 1) {
                return "a key feeds two rows";
            }
        }
        for (int p = 0; p < GAMEPAD_COUNT; ++p) {
            const PadInput& input = row.pad[p];
            if (!pad_input_in_bounds(input)) {
                return "a gamepad input is out of bounds";
            }
            if (input.kind == PadInputKind::none) {
                continue;
            }
            if (row.queue != QUEUE_OTHER && row.queue != p) {
                return "a player's row is fed by the other player's gamepad";
            }
            if (rows_fed_by_pad(table, p, input) != 1) {
                return "a gamepad input feeds two rows";
            }
        }
    }
    return nullptr;
}

// How many lines of the key table count names (count(line) tells how often line names it).
template <typename Count>
constexpr int lines_naming(Count count) {
    int lines = 0;
    for (const KeyLine& line : KEY_LINES) {
        lines += count(line);
    }
    return lines;
}

// How many lines name player p's action (a steering line names up, left, down and right).
constexpr int lines_naming(int p, KeyAction action) {
    const bool steering = action == KeyAction::up || action == KeyAction::down ||
                          action == KeyAction::left || action == KeyAction::right;
    return lines_naming([&](const KeyLine& line) {
        if (line.player != p) {
            return 0;
        }
        if (line.kind == KeyLineKind::steer) {
            return steering ? 1 : 0;
        }
        return line.kind == KeyLineKind::player
                   ? static_cast<int>(
                         std::count(std::begin(line.actions), std::end(line.actions), action))
                   : 0;
    });
}

// How many lines name shared action action.
constexpr int lines_naming(KeyAction action) {
    return lines_naming([&](const KeyLine& line) {
        return line.kind == KeyLineKind::shared
                   ? static_cast<int>(
                         std::count(std::begin(line.actions), std::end(line.actions), action))
                   : 0;
    });
}

// How many lines name program action program.
constexpr int lines_naming(ProgramAction program) {
    return lines_naming([&](const KeyLine& line) {
        return line.kind == KeyLineKind::program && line.program == program ? 1 : 0;
    });
}

// How many lines name title key what.
constexpr int lines_naming(TitleKey what) {
    return lines_naming([&](const KeyLine& line) {
        return line.kind == KeyLineKind::title && line.title == what ? 1 : 0;
    });
}

// True when every action, program action and title key has its line, once: a key offered only after
// a network session is told of with --join.
constexpr bool every_action_on_one_line() {
    constexpr ProgramAction PROGRAM_ACTIONS[] = {
#define PROGRAM_ACTION(action, when) ProgramAction::action,
#include "rules/key_actions.def"
    };
    for (const KeyAction action : PLAYER_ACTIONS) {
        if (lines_naming(0, action) != 1 || lines_naming(1, action) != 1) {
            return false;
        }
    }
    for (const KeyAction action : SHARED_ACTIONS) {
        if (lines_naming(action) != 1) {
            return false;
        }
    }
    constexpr TitleKey TITLE[] = {
#define TITLE_KEY(what, key) TitleKey::what,
#include "rules/key_actions.def"
    };
    for (const TitleKey what : TITLE) {
        if (lines_naming(what) != 1) {
            return false;
        }
    }
    for (const ProgramAction program : PROGRAM_ACTIONS) {
        if (taken_always(program) && lines_naming(program) != 1) {
            return false;
        }
    }
    return true;
}

static_assert(every_action_bound_once(), "each player has every action once, each shared key once");
static_assert(every_action_on_one_line(), "each action and program key on one line of the help");
static_assert(binding_fault_in(DEFAULT_KEY_BINDINGS) == nullptr, "no key is bound twice");

}  // namespace

std::span<const KeyBinding> key_bindings() {
    return bindings_in_force;
}

std::span<const KeyBinding> default_key_bindings() {
    return DEFAULT_KEY_BINDINGS;
}

const char* key_binding_fault(std::span<const KeyBinding> table) {
    return binding_fault_in(table);
}

void install_key_bindings(std::span<const KeyBinding> table) {
    std::copy(table.begin(), table.end(), bindings_in_force.begin());
}

const KeyBinding* binding_for_game_key(int k) {
    for (const KeyBinding& row : bindings_in_force) {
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
    for (const KeyBinding& row : bindings_in_force) {
        if (row.queue == q && row.action == action) {
            return row.game_key;
        }
    }
    return KEY_UNKNOWN;
}

int game_key_for_physical(int sym) {
    return game_key_for_physical_in(bindings_in_force, sym);
}
