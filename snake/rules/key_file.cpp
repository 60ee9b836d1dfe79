// The players' key file.
#include "rules/key_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "rules/key_names.h"

namespace {

struct ActionName {
    KeyAction action;
    const char* name;
};

// The file's word for each action: each player's first, then the shared ones.
constexpr ActionName ACTION_NAMES[] = {
#define PLAYER_ACTION(action, word, ...) {KeyAction::action, word},
#define SHARED_ACTION(action, word, ...) {KeyAction::action, word},
#include "rules/key_actions.def"
};

constexpr const char* PLAYER_WORDS[] = {"player1", "player2"};

struct HatName {
    int direction;
    const char* name;
};
constexpr HatName HAT_NAMES[] = {
    {HAT_UP, "up"}, {HAT_DOWN, "down"}, {HAT_LEFT, "left"}, {HAT_RIGHT, "right"}};

// Which line of the file set each part of each row: 0 for the default.
struct RowLines {
    int key = 0;
    int pad[GAMEPAD_COUNT] = {};
};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// text without blanks at its ends, each run of blanks inside it one space, ASCII letters small.
std::string normalised(std::string_view text) {
    std::string out;
    bool blank = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) {
            out += ' ';
            blank = false;
        }
        out += lower(c);
    }
    return out;
}

// How much of a line's text a message repeats; the rest is cut, marked by "...".
constexpr std::size_t SHOWN_TEXT_LIMIT = 40;
constexpr std::string_view UTF8_BYTE_ORDER_MARK = "\xEF\xBB\xBF";

// The length of the UTF-8 sequence at the start of text that stands for a visible character, or
// 0 for none.
std::size_t printable_utf8_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || text.size() < length) {
        return 0;
    }
    std::uint32_t point = lead & (0x7Fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool fits =
        point >= least[length] && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    // C1 controls, and the invisible marks that change what a line shows: zero widths, line and
    // paragraph separators, direction marks and overrides, the byte-order mark.
    const bool hidden = (point >= 0x80 && point <= 0x9F) || (point >= 0x200B && point <= 0x200F) ||
                        (point >= 0x2028 && point <= 0x202E) ||
                        (point >= 0x2060 && point <= 0x2069) || point == 0xFEFF;
    return fits && !hidden ? length : 0;
}

// text as a message may repeat it: every control byte, and every byte that is no part of a
// visible UTF-8 character, as \xNN (so no terminal escape reaches the terminal, and a NUL
// does not end the message); cut after SHOWN_TEXT_LIMIT bytes of text.
std::string shown(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    std::size_t i = 0;
    while (i < text.size() && i < SHOWN_TEXT_LIMIT) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = printable_utf8_length(text.substr(i)); length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
            ++i;
        }
    }
    if (i < text.size()) {
        out += "...";
    }
    return out;
}

const char* action_name(KeyAction action) {
    for (const ActionName& row : ACTION_NAMES) {
        if (row.action == action) {
            return row.name;
        }
    }
    return "?";
}

// The row's name as a line of the file begins it: "player1 up", "title".
std::string row_name(const KeyBinding& row) {
    std::string name = row.queue == QUEUE_OTHER ? "" : std::string(PLAYER_WORDS[row.queue]) + " ";
    return name + action_name(row.action);
}

std::string key_text(int key) {
    const char* name = key_name(key);
    return name != nullptr ? name : "key " + std::to_string(key);
}

// Reads a whole number 0 .. limit - 1 that is all of text.
bool read_index(std::string_view text, int limit, int& index) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    index = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        index = index * 10 + (c - '0');
    }
    return index < limit;
}

// Reads a gamepad input from value (normalised): "button N", "hat [N] DIRECTION", "axis N-" or
// "axis N+". Returns false with reason set when value starts with one of those words but is not
// one; kind stays none when value is no gamepad input at all.
bool read_pad_input(const std::string& value, PadInput& input, std::string& reason) {
    std::string_view rest = value;
    auto word_is = [&rest](std::string_view word) {
        if (rest.substr(0, word.size()) == word &&
            (rest.size() == word.size() || rest[word.size()] == ' ')) {
            rest.remove_prefix(std::min(rest.size(), word.size() + 1));
            return true;
        }
        return false;
    };
    if (word_is("button")) {
        input = {PadInputKind::button, 0, 0};
        if (!read_index(rest, PAD_BUTTONS, input.index)) {
            reason = "'" + shown(value) + "': gamepad buttons are button 0 to button " +
                     std::to_string(PAD_BUTTONS - 1);
            return false;
        }
        return true;
    }
    if (word_is("hat")) {
        input = {PadInputKind::hat, 0, 0};
        if (const std::size_t space = rest.find(' '); space != std::string_view::npos) {
            if (!read_index(rest.substr(0, space), PAD_HATS, input.index)) {
                reason = "'" + shown(value) + "': gamepad hats are hat 0 to hat " +
                         std::to_string(PAD_HATS - 1);
                return false;
            }
            rest.remove_prefix(space + 1);
        }
        for (const HatName& hat : HAT_NAMES) {
            if (rest == hat.name) {
                input.direction = hat.direction;
                return true;
            }
        }
        reason = "'" + shown(value) + "': a hat is pushed up, down, left or right";
        return false;
    }
    if (word_is("axis")) {
        input = {PadInputKind::axis, 0, 0};
        const char sign = rest.empty() ? ' ' : rest.back();
        if (!rest.empty()) {
            rest.remove_suffix(1);
        }
        if (!rest.empty() && rest.back() == ' ') {
            rest.remove_suffix(1);
        }
        if ((sign != '-' && sign != '+') || !read_index(rest, PAD_AXES, input.index)) {
            reason = "'" + shown(value) + "': an axis is written axis N- or axis N+, N from 0 to " +
                     std::to_string(PAD_AXES - 1);
            return false;
        }
        input.direction = sign == '-' ? -1 : 1;
        return true;
    }
    return true;
}

// The row of table for queue and the action named name: the shared row of a shared action
// whatever queue is, else the row of queue's player (none for QUEUE_OTHER). -1 for no row, with
// player_action telling whether name is a player's action.
int row_index(std::span<const KeyBinding> table, int queue, const std::string& name,
              bool& player_action) {
    player_action = false;
    for (const ActionName& action : ACTION_NAMES) {
        if (name != action.name) {
            continue;
        }
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (table[i].action == action.action) {
                player_action = player_action || table[i].queue != QUEUE_OTHER;
                if (table[i].queue == QUEUE_OTHER || table[i].queue == queue) {
                    return static_cast<int>(i);
                }
            }
        }
    }
    return -1;
}

// True when value is written as a Ctrl combination: "ctrl+q", "ctrl-q", "control q".
bool ctrl_combination(std::string_view value) {
    for (const std::string_view word : {"ctrl", "control"}) {
        if (value.size() > word.size() && value.starts_with(word) &&
            (value[word.size()] == '+' || value[word.size()] == '-' || value[word.size()] == ' ')) {
            return true;
        }
    }
    return false;
}

// Reads one line (not blank, no comment) over table; false with reason set when it is refused.
bool read_line(std::string_view line, int number, bool (*program_key)(int),
               std::span<KeyBinding> table, std::span<RowLines> lines, std::string& reason) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        reason = "expected ACTION = KEY, such as 'player1 up = up'";
        return false;
    }
    std::string target = normalised(line.substr(0, equals));
    const std::string value = normalised(line.substr(equals + 1));
    if (target.empty() || value.empty()) {
        reason = "expected ACTION = KEY, such as 'player1 up = up'";
        return false;
    }
    int player = -1;
    for (int p = 0; p < GAMEPAD_COUNT; ++p) {
        const std::string word = std::string(PLAYER_WORDS[p]) + " ";
        if (target.starts_with(word)) {
            player = p;
            target.erase(0, word.size());
        }
    }
    bool player_action = false;
    const int index = row_index(table, player < 0 ? QUEUE_OTHER : player, target, player_action);
    if (index < 0 && player_action) {
        reason =
            "'" + target + "' is each player's: write player1 " + target + " or player2 " + target;
        return false;
    }
    if (index < 0) {
        reason = target == "player1" || target == "player2"
                     ? "an action must follow " + target
                     : "unknown action '" + shown(target) + "'";
        return false;
    }
    const bool shared_action = !player_action;
    KeyBinding& row = table[static_cast<std::size_t>(index)];
    RowLines& row_lines = lines[static_cast<std::size_t>(index)];
    PadInput input;
    if (!read_pad_input(value, input, reason)) {
        return false;
    }
    if (input.kind != PadInputKind::none) {
        if (player < 0) {
            reason = "a gamepad input is bound for one player's gamepad: write player1 " + target +
                     " or player2 " + target;
            return false;
        }
        if (row_lines.pad[player] != 0) {
            reason = row_name(row) + " gets a gamepad input twice (first on line " +
                     std::to_string(row_lines.pad[player]) + ")";
            return false;
        }
        row.pad[player] = input;
        row_lines.pad[player] = number;
        return true;
    }
    if (ctrl_combination(value)) {
        reason = "Ctrl combinations belong to the program and cannot be bound";
        return false;
    }
    const int key = key_for_name(value);
    if (key == KEY_UNKNOWN) {
        reason = "unknown key name '" + shown(value) +
                 "' (the manual page snake(6) lists the names under KEY FILES)";
        return false;
    }
    if (program_key(key)) {
        reason = "'" + shown(value) + "' is one of the program's own keys and cannot be bound";
        return false;
    }
    if (shared_action && player >= 0) {
        reason = "a second key for " + target + " serves both players: write it without " +
                 PLAYER_WORDS[player];
        return false;
    }
    if (row_lines.key != 0) {
        reason =
            row_name(row) + " is bound twice (first on line " + std::to_string(row_lines.key) + ")";
        return false;
    }
    if (shared_action) {
        row.second_key = key == row.game_key ? KEY_UNKNOWN : key;
    } else {
        row.physical_key = key;
    }
    row_lines.key = number;
    return true;
}

// The first line of the file whose key or gamepad input also feeds another row that the default
// or an earlier line bound it to, with the reason; false when there is none.
bool first_double_binding(std::span<const KeyBinding> table, std::span<const RowLines> lines,
                          KeyFileFault& fault) {
    fault.line = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        for (std::size_t j = 0; j < table.size(); ++j) {
            if (i == j) {
                continue;
            }
            const int line = lines[i].key;
            const bool earlier = lines[j].key < line;
            for (const int key : {table[i].physical_key, table[i].second_key}) {
                if (line != 0 && earlier && key != KEY_UNKNOWN &&
                    (key == table[j].physical_key || key == table[j].second_key) &&
                    (fault.line == 0 || line < fault.line)) {
                    fault = {line,
                             "key '" + key_text(key) + "' is also bound to " + row_name(table[j])};
                }
            }
            for (int p = 0; p < GAMEPAD_COUNT; ++p) {
                const int pad_line = lines[i].pad[p];
                if (pad_line != 0 && lines[j].pad[p] < pad_line &&
                    table[i].pad[p].kind != PadInputKind::none &&
                    table[i].pad[p] == table[j].pad[p] &&
                    (fault.line == 0 || pad_line < fault.line)) {
                    fault = {pad_line, "'" + pad_input_name(table[i].pad[p]) + "' of gamepad " +
                                           std::to_string(p + 1) + " is also bound to " +
                                           row_name(table[j])};
                }
            }
        }
    }
    return fault.line != 0;
}

}  // namespace

std::string pad_input_name(const PadInput& input) {
    switch (input.kind) {
        case PadInputKind::button:
            return "button " + std::to_string(input.index);
        case PadInputKind::hat:
            for (const HatName& hat : HAT_NAMES) {
                if (hat.direction == input.direction) {
                    return input.index == 0 ? std::string("hat ") + hat.name
                                            : "hat " + std::to_string(input.index) + " " + hat.name;
                }
            }
            break;
        case PadInputKind::axis:
            return "axis " + std::to_string(input.index) + (input.direction < 0 ? "-" : "+");
        case PadInputKind::none:
            break;
    }
    return "none";
}

bool read_key_file(std::string_view text, bool (*program_key)(int key), std::span<KeyBinding> table,
                   KeyFileFault& fault) {
    std::array<RowLines, KEY_BINDING_ROWS> lines{};
    if (table.size() != lines.size()) {
        fault = {0, "the binding table has another number of rows"};
        return false;
    }
    // A byte-order mark, which some editors write before UTF-8 text, is no part of the first line.
    if (text.starts_with(UTF8_BYTE_ORDER_MARK)) {
        text.remove_prefix(UTF8_BYTE_ORDER_MARK.size());
    }
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#') {
            continue;
        }
        if (!read_line(line, number, program_key, table, lines, fault.reason)) {
            fault.line = number;
            return false;
        }
    }
    if (first_double_binding(table, lines, fault)) {
        return false;
    }
    if (const char* reason = key_binding_fault(table); reason != nullptr) {
        fault = {number, reason};
        return false;
    }
    return true;
}

std::string key_file_text(std::span<const KeyBinding> table) {
    std::string text =
        "# Snake's keys: a line ACTION = KEY for each key and gamepad input, as in\n"
        "# ~/.config/snake/keys.conf or a file given with --keys FILE.\n";
    int queue = -1;
    for (const KeyBinding& row : table) {
        if (row.queue != queue) {
            queue = row.queue;
            text += queue == QUEUE_OTHER
                        ? "\n# Both players; F1, F2, F5, F6 and F10 always work, each may get a "
                          "second key.\n"
                        : "\n# Player " + std::to_string(queue + 1) + "\n";
        }
        const int key = row.queue == QUEUE_OTHER && row.second_key != KEY_UNKNOWN
                            ? row.second_key
                            : row.physical_key;
        text += row_name(row) + " = " + key_text(key) + "\n";
        for (int p = 0; p < GAMEPAD_COUNT; ++p) {
            if (row.pad[p].kind != PadInputKind::none) {
                text += std::string(PLAYER_WORDS[p]) + " " + action_name(row.action) + " = " +
                        pad_input_name(row.pad[p]) + "\n";
            }
        }
    }
    return text;
}
