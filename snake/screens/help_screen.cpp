// The help screen.
#include "screens/help_screen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text.h"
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
    {"UP", KeyAction::up},
    {"DOWN", KeyAction::down},
    {"LEFT", KeyAction::left},
    {"RIGHT", KeyAction::right},
    {"DOUBLE STRENGTH", KeyAction::double_strength},
    {"LONGER", KeyAction::longer},
    {"SHORTER", KeyAction::shorter},
};
constexpr int PLAYER_QUEUES[PLAYER_COUNT] = {QUEUE_PLAYER_1, QUEUE_PLAYER_2};

// The game's shared keys, two to a line where they pair up.
struct SharedKeyRow {
    KeyAction bound[2];  // the second KeyAction::none for a key alone
    const char* what;
};
constexpr SharedKeyRow SHARED_KEY_ROWS[] = {
    {{KeyAction::one_player, KeyAction::two_players},
     "GAME FOR 1 / 2 PLAYERS, ON THE TITLE SCREEN"},
    {{KeyAction::level_down, KeyAction::level_up}, "NEXT GAME ON THE LEVEL BELOW / ABOVE"},
    {{KeyAction::to_title, KeyAction::none}, "BACK TO THE TITLE SCREEN"},
};

// The physical key that feeds action for queue q, as the key table binds it now.
int bound_key(int q, KeyAction action) {
    const KeyBinding* row = binding_for_game_key(game_key_for_action(q, action));
    return row != nullptr ? row->physical_key : KEY_UNKNOWN;
}

// The program's keys, which no key file changes, and the pills: fixed lines of two columns.
struct FixedRow {
    const char* left;
    const char* right;
};
constexpr FixedRow PROGRAM_KEY_ROWS[] = {
    {"P, PAUSE", "PAUSE, AND GO ON AGAIN"},
    {"M", "SOUND OFF / ON"},
    {"F11", "WINDOW / FULLSCREEN"},
    {"H, F12", "THIS HELP"},
    {"CTRL Q", "QUIT"},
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
constexpr const char* CLOSING_LINES[] = {
    "A STOPPED SNAKE LOSES ENERGY. WHEN ONE RUNS OUT, THE",
    "ROUND ENDS, AND IN A TWO-PLAYER GAME THE OTHER WINS IT.",
};
// The help's one rule: the program's keys act under it and leave it open; every other key
// closes it and does nothing else.
constexpr const char* LAST_LINE =
    "P, PAUSE, M, F11, CTRL Q ACT HERE; ANY OTHER KEY CLOSES THE HELP.";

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

void add_shared_keys(HelpText& text) {
    for (const SharedKeyRow& row : SHARED_KEY_ROWS) {
        char names[2][SCREEN_KEY_NAME_LIMIT];
        key_screen_name(bound_key(QUEUE_OTHER, row.bound[0]), names[0], sizeof names[0]);
        char keys[2 * SCREEN_KEY_NAME_LIMIT + 3];
        if (row.bound[1] != KeyAction::none) {
            key_screen_name(bound_key(QUEUE_OTHER, row.bound[1]), names[1], sizeof names[1]);
            snprintf(keys, sizeof keys, "%s / %s", names[0], names[1]);
        } else {
            snprintf(keys, sizeof keys, "%s", names[0]);
        }
        add_line(text, keys, row.what);
    }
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
    add_shared_keys(text);
    for (const FixedRow& row : PROGRAM_KEY_ROWS) {
        add_line(text, row.left, row.right);
    }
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
    add_line(text, LAST_LINE, "");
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
