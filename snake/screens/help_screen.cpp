// The help screen.
#include "screens/help_screen.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "computer/computer_keys.h"
#include "platform/text.h"
#include "rules/key_actions.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "screens/caption.h"
#include "screens/screen_key_names.h"

bool help_may_hold = true;

namespace {

bool shown = false;

// The width of the column that names what a key does.
constexpr int ACTION_COLUMN = 18;
// The width of player 1's column of keys.
constexpr int PLAYER_1_COLUMN = 22;

// The players' own actions, in the order the help lists them.
struct PlayerKeyRow {
    const char* action;
    KeyAction bound;
};
constexpr PlayerKeyRow PLAYER_KEY_ROWS[] = {
#define PLAYER_ACTION(action, word, screen_label, ...) {screen_label, KeyAction::action},
#include "rules/key_actions.def"
};
constexpr int PLAYER_QUEUES[PLAYER_COUNT] = {QUEUE_PLAYER_1, QUEUE_PLAYER_2};

// The physical key that feeds action for queue q, as the key table binds it now.
int bound_key(int q, KeyAction action) {
    const KeyBinding* row = binding_for_game_key(game_key_for_action(q, action));
    return row != nullptr ? row->physical_key : KEY_UNKNOWN;
}

// The pills: fixed lines of two columns.
struct FixedRow {
    const char* left;
    const char* right;
};
constexpr FixedRow PILL_ROWS[] = {
    {"PILLS", ""},
    {"L", "LONGER"},
    {"S", "SLOWER"},
    {"F", "FASTER"},
    {"I", "DOUBLE STRENGTH: A STOPPED SNAKE LOSES NO ENERGY"},
    {"H", "MORE ENERGY"},
    {"?", "SURPRISE: MUCH LONGER, HALF AS LONG, FULL ENERGY,"},
    {"", "FASTEST, SLOWEST OR NOTHING"},
};
// The computer's games, which no key file moves either: its title keys, with " / " between.
constexpr const char* COMPUTER_GAMES = "AGAINST THE COMPUTER / COMPUTER AGAINST COMPUTER";
constexpr const char* COMPUTER_STEERS_ONLY = "IT ONLY STEERS: THE EXTRAS STAY WITH THE PLAYERS.";
constexpr const char* F3_AFTER_JOINING = "AFTER A SESSION OF --JOIN, F3 JOINS AGAIN.";

constexpr const char* CLOSING_LINES[] = {
    "A STOPPED SNAKE LOSES ENERGY. WHEN ONE RUNS OUT, THE",
    "ROUND ENDS, AND IN A TWO-PLAYER GAME THE OTHER WINS IT.",
};
// The help's last line, after the keys that act under it.
constexpr const char* LAST_LINE_AFTER_KEYS = " ACT HERE; ANY OTHER KEY CLOSES THE HELP.";

// The next line of text, empty; the last line is reused when the text is full.
char* next_line(HelpText& text) {
    char* line = text.lines[text.count < HELP_LINE_LIMIT ? text.count++ : HELP_LINE_LIMIT - 1];
    line[0] = '\0';
    return line;
}

// A text too long for the box is cut at its right edge.
void add_line(HelpText& text, const char* left, const char* right) {
    char whole[2 * HELP_TEXT_WIDTH + ACTION_COLUMN + 1];
    snprintf(whole, sizeof whole, "%-*s%s", ACTION_COLUMN, left, right);
    const std::size_t length = std::min(std::strlen(whole), std::size_t{HELP_TEXT_WIDTH});
    char* line = next_line(text);
    std::memcpy(line, whole, length);
    line[length] = '\0';
}

void add_player_keys(HelpText& text) {
    snprintf(next_line(text), HELP_TEXT_WIDTH + 1, "%-*s%-*s%s", ACTION_COLUMN, "KEYS",
             PLAYER_1_COLUMN, PLAYER_NAMES[0], PLAYER_NAMES[1]);
    for (const PlayerKeyRow& row : PLAYER_KEY_ROWS) {
        char names[PLAYER_COUNT][SCREEN_KEY_NAME_LIMIT];
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            key_screen_name(bound_key(PLAYER_QUEUES[i], row.bound), names[i], sizeof names[i]);
        }
        snprintf(next_line(text), HELP_TEXT_WIDTH + 1, "%-*s%-*s%s", ACTION_COLUMN, row.action,
                 PLAYER_1_COLUMN, names[0], names[1]);
    }
}

// A shared line's keys, two of them with " / " between.
void add_shared_line(HelpText& text, const KeyLine& line) {
    char names[2][SCREEN_KEY_NAME_LIMIT];
    key_screen_name(bound_key(QUEUE_OTHER, line.actions[0]), names[0], sizeof names[0]);
    char keys[2 * SCREEN_KEY_NAME_LIMIT + 3];
    if (line.actions[1] != KeyAction::none) {
        key_screen_name(bound_key(QUEUE_OTHER, line.actions[1]), names[1], sizeof names[1]);
        snprintf(keys, sizeof keys, "%s / %s", names[0], names[1]);
    } else {
        snprintf(keys, sizeof keys, "%s", names[0]);
    }
    add_line(text, keys, line.screen_text);
}

// Appends item to keys, of which length bytes are used, after separator unless it is the first;
// what does not fit is cut.
void append_key_name(char (&keys)[HELP_TEXT_WIDTH + 1], std::size_t& length, const char* separator,
                     const char* item) {
    const int written =
        snprintf(keys + length, sizeof keys - length, "%s%s", length == 0 ? "" : separator, item);
    length = std::min(length + static_cast<std::size_t>(std::max(written, 0)), sizeof keys - 1);
}

// Writes into keys the keys of the program's actions that wanted accepts, which no key file
// changes, with ", " between ("P, PAUSE", "CTRL Q").
template <typename Accepts>
void name_program_keys(char (&keys)[HELP_TEXT_WIDTH + 1], Accepts wanted) {
    keys[0] = '\0';
    std::size_t length = 0;
    for (const ProgramKeyRow& row : PROGRAM_KEY_ROWS) {
        if (!wanted(row.action)) {
            continue;
        }
        char name[SCREEN_KEY_NAME_LIMIT];
        key_screen_name(row.key, name, sizeof name);
        char item[sizeof "CTRL " + SCREEN_KEY_NAME_LIMIT];
        snprintf(item, sizeof item, "%s%s", row.modifiers != 0 ? "CTRL " : "", name);
        append_key_name(keys, length, ", ", item);
    }
}

void add_program_line(HelpText& text, const KeyLine& line) {
    char keys[HELP_TEXT_WIDTH + 1];
    name_program_keys(keys, [&](ProgramAction action) { return action == line.program; });
    add_line(text, keys, line.screen_text);
}

// The help's one rule: the program's keys act under it and leave it open (but the help's own,
// which close it, and those offered only after a session); every other key closes it and does
// nothing else.
void add_last_line(HelpText& text) {
    char keys[HELP_TEXT_WIDTH + 1];
    name_program_keys(keys, [](ProgramAction action) {
        return action != ProgramAction::help && taken_always(action);
    });
    char line[2 * HELP_TEXT_WIDTH + 1];
    snprintf(line, sizeof line, "%s%s", keys, LAST_LINE_AFTER_KEYS);
    add_line(text, line, "");
}

// The key table's lines of kind, each written by add: the shared keys, two to a line where they
// pair up, or the program's keys.
void add_key_lines(HelpText& text, KeyLineKind kind, void (*add)(HelpText&, const KeyLine&)) {
    for (const KeyLine& line : KEY_LINES) {
        if (line.kind == kind) {
            add(text, line);
        }
    }
}

// A strength's name as the tile alphabet writes it.
void upper_name(ComputerStrength strength, char* out, std::size_t size) {
    snprintf(out, size, "%s", computer_strength_name(strength));
    for (char* c = out; *c != '\0'; ++c) {
        *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
}

// F3 and F4, the strengths they play at, and that the computer only steers.
void add_computer_games(HelpText& text) {
    char keys[HELP_TEXT_WIDTH + 1] = "";
    std::size_t length = 0;
    for (const int key : TITLE_KEYS) {
        char name[SCREEN_KEY_NAME_LIMIT];
        key_screen_name(key, name, sizeof name);
        append_key_name(keys, length, " / ", name);
    }
    add_line(text, keys, COMPUTER_GAMES);
    char names[PLAYER_COUNT][16];
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        upper_name(computer_strengths[i], names[i], sizeof names[i]);
    }
    char strengths[HELP_TEXT_WIDTH + 1];
    snprintf(strengths, sizeof strengths, "F3: %s, F4: %s : %s", names[1], names[0], names[1]);
    add_line(text, "COMPUTER", strengths);
    add_line(text, "", COMPUTER_STEERS_ONLY);
    add_line(text, "", F3_AFTER_JOINING);
}

void add_standing(HelpText& text) {
    char tally[HELP_TEXT_WIDTH + 1];
    format_match_tally(match_tally, tally, sizeof tally);
    char level[HELP_TEXT_WIDTH + 1] = "";
    if (caption_facts.in_game) {
        snprintf(level, sizeof level, "LEVEL %d", caption_facts.level);
    }
    add_line(text, level, tally);
}

}  // namespace

void compose_help(HelpText& text) {
    text.count = 0;
    add_player_keys(text);
    next_line(text);
    add_key_lines(text, KeyLineKind::shared, add_shared_line);
    add_computer_games(text);
    add_key_lines(text, KeyLineKind::program, add_program_line);
    next_line(text);
    for (const FixedRow& row : PILL_ROWS) {
        add_line(text, row.left, row.right);
    }
    next_line(text);
    for (const char* line : CLOSING_LINES) {
        add_line(text, line, "");
    }
    next_line(text);
    add_standing(text);
    next_line(text);
    add_last_line(text);
}

bool help_shown() {
    return shown;
}

void show_help() {
    shown = true;
}

bool close_help_for_key() {
    if (!shown) {
        return false;
    }
    shown = false;
    return true;
}

void draw_help(SDL_Surface* surface) {
    static HelpText text;
    compose_help(text);
    const int height = text.count + 4;
    const int top = (MAP_HEIGHT - height) / 2;
    blit_framed_box(surface, HELP_BOX_LEFT, top, HELP_BOX_RIGHT, top + height - 1);
    for (int k = 0; k < text.count; ++k) {
        blit_text(surface, text.lines[k], HELP_TEXT_X, top + 2 + k);
    }
}
