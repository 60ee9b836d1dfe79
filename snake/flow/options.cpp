// The program's command line: reading the options, the usage and the help.
#include "flow/options.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/window.h"
#include "program_io.h"
#include "rules/key_actions.h"
#include "rules/key_bindings.h"
#include "rules/key_names.h"
#include "version.h"

namespace {

constexpr char USAGE[] =
    "usage: snake [--help] [--version] [--mute] [--scale N] [--fullscreen]\n"
    "             [--keys FILE] [--computer STRENGTH[,STRENGTH]]\n"
    "             [--record FILE | --replay FILE [--fast]]\n"
    "       snake [--mute] [--scale N] [--fullscreen] [--keys FILE] [--record FILE]\n"
    "             [--input-delay N] (--host [PORT] | --join HOST[:PORT])\n"
    "       snake [--keys FILE] --print-keys\n";
// What --help shows between the usage and the keys, and after the keys.
constexpr char HELP_BEFORE_KEYS[] =
    "\n"
    "A tile-graphics snake game for one or two players at one keyboard, or on two machines,\n"
    "or for one player against the computer.\n"
    "\n";
constexpr char HELP_BEFORE_REPLAY[] =
    "\n"
    "These are the default keys; a key file (--keys FILE, else ~/.config/snake/keys.conf)\n"
    "changes them, and --print-keys shows those in force. Gamepads play too.\n"
    "\n"
    "Close the window or press Ctrl+Q to quit.\n"
    "\n"
    "  --help              show this help and exit\n"
    "  --version           show the version and exit\n"
    "  --mute              start with the sound off (M turns it on)\n"
    "  --scale N           show the 640x480 picture N times larger, N from 1 to 8 (by\n"
    "                      default 2 where that fits the desktop, else 1), or max: the\n"
    "                      largest N whose window fits nine tenths of the desktop\n"
    "  --fullscreen        start in fullscreen\n"
    "  --record FILE       play as usual and write every key taken to the new FILE\n"
    "                      (an existing FILE is never overwritten)\n";
// --replay's text, around the program's keys, which a replay still takes; then the options after
// it.
constexpr char REPLAY_OPTION[] = "--replay FILE";
constexpr char REPLAY_BEFORE_KEYS[] = "play the record FILE back; the keyboard is ignored but for";
constexpr char REPLAY_AFTER_KEYS[] = ", and closing the window ends it";
constexpr char HELP_AFTER_REPLAY[] =
    "  --keys FILE         read the players' keys from FILE instead of\n"
    "                      ~/.config/snake/keys.conf (not read with --replay)\n"
    "  --print-keys        print the keys in force in the key file's form and exit\n"
    "  --computer S        the computer's strength for F3 and F4: easy, normal (the\n"
    "                      default) or hard; or one for each side as S1,S2 (player 1's,\n"
    "                      then player 2's: F3 plays player 2's). easy turns away from\n"
    "                      what is just ahead; normal keeps to the largest space it can\n"
    "                      reach, gets out of its own coils and goes for pills; hard also\n"
    "                      fights for the cells it reaches first and closes the other in.\n"
    "                      The computer only steers: the extras stay the players' own\n"
    "  --fast              with --replay: play back without waiting between frames, and\n"
    "                      without sound\n"
    "  --host [PORT]       wait for a player to join over the network on UDP PORT\n"
    "                      (default 7650, 0 for any free one; forward it on a router);\n"
    "                      the host plays player 1, and waits again when a session ends\n"
    "  --join HOST[:PORT]  join the game hosted on HOST (a name, an IPv4 address or an\n"
    "                      [IPv6 address]) as player 2; both must run the same version;\n"
    "                      after a session F3 joins again\n"
    "  --input-delay N     in a network game: this side's keys act N frames after they\n"
    "                      are pressed, 0 to 10 (default 2); the other side's keys are\n"
    "                      predicted and corrected when they come\n";

// A key line of --help: two spaces, the keys in a column this wide, the text; the text's next
// lines start under it.
constexpr int HELP_KEY_COLUMN = 20;
constexpr int HELP_TEXT_INDENT = 2 + HELP_KEY_COLUMN;
constexpr std::size_t HELP_KEYS_LIMIT = 64;
constexpr std::size_t HELP_LIMIT = 8192;
// An option's text is wrapped to this many columns.
constexpr std::size_t HELP_WIDTH = 82;

// Text written up to a fixed size; what does not fit is cut.
struct Text {
    char* out;
    std::size_t size;
    std::size_t length = 0;
};

// Appends the first length bytes of part, or all of it up to its NUL.
void append(Text& text, const char* part, std::size_t length = SIZE_MAX) {
    for (std::size_t i = 0; i < length && part[i] != '\0' && text.length + 1 < text.size; ++i) {
        text.out[text.length++] = part[i];
    }
    text.out[text.length] = '\0';
}

// The key that action of queue q has by default.
int default_key(int q, KeyAction action) {
    for (const KeyBinding& row : default_key_bindings()) {
        if (row.queue == q && row.action == action) {
            return row.physical_key;
        }
    }
    return KEY_UNKNOWN;
}

// label without its first word when that is the first word of previous ("keypad +" after
// "keypad 9" is "+").
const char* without_shared_word(const char* label, const char* previous) {
    const char* space = std::strchr(label, ' ');
    if (previous == nullptr || space == nullptr) {
        return label;
    }
    const auto word = static_cast<std::size_t>(space - label);
    return std::strncmp(label, previous, word) == 0 && previous[word] == ' ' ? space + 1 : label;
}

// A program key as --help names it: "M", "Ctrl+Q".
void append_program_key(Text& text, const ProgramKeyRow& row) {
    append(text, row.modifiers != 0 ? "Ctrl+" : "");
    append(text, key_label(row.key));
}

// The keys of line as --help names them: "F1, F2", "arrow keys", "W A S D", "keypad 9, +, -",
// "P, Pause", "Ctrl+Q".
void write_line_keys(const KeyLine& line, Text& keys) {
    const int q = line.kind == KeyLineKind::shared ? QUEUE_OTHER : QUEUE_PLAYER_1 + line.player;
    if (line.kind == KeyLineKind::steer) {
        const bool arrows = default_key(q, KeyAction::up) == KEY_UP &&
                            default_key(q, KeyAction::left) == KEY_LEFT &&
                            default_key(q, KeyAction::down) == KEY_DOWN &&
                            default_key(q, KeyAction::right) == KEY_RIGHT;
        if (arrows) {
            append(keys, "arrow keys");
            return;
        }
        for (const KeyAction action : STEERING_ORDER) {
            append(keys, keys.length == 0 ? "" : " ");
            append(keys, key_label(default_key(q, action)));
        }
        return;
    }
    if (line.kind == KeyLineKind::title) {
        append(keys, key_label(title_key(line.title)));
        return;
    }
    if (line.kind == KeyLineKind::program) {
        for (const ProgramKeyRow& row : PROGRAM_KEY_ROWS) {
            if (row.action == line.program) {
                append(keys, keys.length == 0 ? "" : ", ");
                append_program_key(keys, row);
            }
        }
        return;
    }
    const char* previous = nullptr;
    for (const KeyAction action : line.actions) {
        if (action != KeyAction::none) {
            const char* label = key_label(default_key(q, action));
            append(keys, keys.length == 0 ? "" : ", ");
            append(keys,
                   line.kind == KeyLineKind::player ? without_shared_word(label, previous) : label);
            previous = label;
        }
    }
}

// Appends the keys of the program actions that wanted accepts, but those offered only after a
// session: "P, Pause, M, F11 and Ctrl+Q".
template <typename Accepts>
void append_program_key_list(Text& text, Accepts wanted) {
    const auto listed = [&](const ProgramKeyRow& row) {
        return taken_always(row.action) && wanted(row.action);
    };
    int keys = 0;
    for (const ProgramKeyRow& row : PROGRAM_KEY_ROWS) {
        keys += listed(row) ? 1 : 0;
    }
    int written = 0;
    for (const ProgramKeyRow& row : PROGRAM_KEY_ROWS) {
        if (listed(row)) {
            append(text, written == 0 ? "" : written + 1 == keys ? " and " : ", ");
            append_program_key(text, row);
            ++written;
        }
    }
}

// One key line of --help, its text's lines after the first under it.
void write_key_line(const KeyLine& line, Text& text) {
    char keys_text[HELP_KEYS_LIMIT];
    Text keys{keys_text, sizeof keys_text};
    keys_text[0] = '\0';
    write_line_keys(line, keys);
    char start[HELP_TEXT_INDENT + HELP_KEYS_LIMIT];
    snprintf(start, sizeof start, "  %-*s", HELP_KEY_COLUMN, keys_text);
    append(text, start);
    const std::size_t mark_length = std::strlen(OTHER_PROGRAM_KEYS);
    for (const char* part = line.help_text; *part != '\0'; ++part) {
        if (std::strncmp(part, OTHER_PROGRAM_KEYS, mark_length) == 0) {
            append_program_key_list(text,
                                    [&](ProgramAction action) { return action != line.program; });
            part += mark_length - 1;
            continue;
        }
        append(text, part, 1);
        if (*part == '\n') {
            snprintf(start, sizeof start, "%*s", HELP_TEXT_INDENT, "");
            append(text, start);
        }
    }
    append(text, "\n");
}

// An option and its text, the text wrapped to HELP_WIDTH under itself.
void write_option(Text& text, const char* option, const char* about) {
    char start[HELP_TEXT_INDENT + HELP_KEYS_LIMIT];
    snprintf(start, sizeof start, "  %-*s", HELP_KEY_COLUMN, option);
    append(text, start);
    std::size_t column = std::strlen(start);
    for (const char* word = about; *word != '\0';) {
        const std::size_t length = std::strcspn(word, " ");
        if (word != about) {
            const bool wraps = column + 1 + length > HELP_WIDTH;
            append(text, wraps ? "\n" : " ");
            for (std::size_t i = 0; wraps && i < HELP_TEXT_INDENT; ++i) {
                append(text, " ");
            }
            column = wraps ? HELP_TEXT_INDENT : column + 1;
        }
        append(text, word, length);
        column += length;
        word += length;
        word += *word == ' ' ? 1 : 0;
    }
    append(text, "\n");
}

// --replay: the keys a replay takes are the program's own, but those offered after a session.
void write_replay_option(Text& text) {
    static char about[HELP_LIMIT];
    Text out{about, sizeof about};
    append(out, REPLAY_BEFORE_KEYS);
    append(out, " ");
    append_program_key_list(out, [](ProgramAction) { return true; });
    append(out, REPLAY_AFTER_KEYS);
    write_option(text, REPLAY_OPTION, about);
}

// The whole of --help: the usage, the keys as key_actions.def names them, the options.
const char* help_text() {
    static char help[HELP_LIMIT];
    Text text{help, sizeof help};
    append(text, USAGE);
    append(text, HELP_BEFORE_KEYS);
    for (const KeyLine& line : KEY_LINES) {
        write_key_line(line, text);
    }
    append(text, HELP_BEFORE_REPLAY);
    write_replay_option(text);
    append(text, HELP_AFTER_REPLAY);
    return help;
}

// The flag of options that the option arg without a value sets, or null when arg is another.
bool* on_off_option(Options& options, const char* arg) {
    if (std::strcmp(arg, "--fast") == 0) {
        return &options.fast;
    }
    if (std::strcmp(arg, "--mute") == 0) {
        return &options.mute;
    }
    if (std::strcmp(arg, "--print-keys") == 0) {
        return &options.print_keys;
    }
    return std::strcmp(arg, "--fullscreen") == 0 ? &options.fullscreen : nullptr;
}

// Reads the factor of --scale from text into scale; false unless it is 1..MAX_SCALE or "max"
// (LARGEST_FITTING_SCALE).
bool read_scale(const char* text, int& scale) {
    if (std::strcmp(text, "max") == 0) {
        scale = LARGEST_FITTING_SCALE;
        return true;
    }
    if (text[0] < '1' || text[0] > '0' + MAX_SCALE || text[1] != '\0') {
        return false;
    }
    scale = text[0] - '0';
    return true;
}

// Reads --computer's text: one strength for both sides, or two as "hard,easy".
bool read_computer(const char* text, ComputerStrength (&strengths)[PLAYER_COUNT]) {
    const char* comma = std::strchr(text, ',');
    if (comma == nullptr) {
        if (!computer_strength_from_name(text, &strengths[0])) {
            return false;
        }
        strengths[1] = strengths[0];
        return true;
    }
    char first[16];
    const std::size_t length = static_cast<std::size_t>(comma - text);
    if (length >= sizeof first) {
        return false;
    }
    std::memcpy(first, text, length);
    first[length] = '\0';
    ComputerStrength read[PLAYER_COUNT];
    if (!computer_strength_from_name(first, &read[0]) ||
        !computer_strength_from_name(comma + 1, &read[1])) {
        return false;
    }
    strengths[0] = read[0];
    strengths[1] = read[1];
    return true;
}

// Reports a command line that cannot be used, message naming the argument; returns the exit
// status for it.
int usage_error(const char* message, const char* argument) {
    fputs("snake: ", stderr);
    fprintf(stderr, message, argument);
    fprintf(stderr, "\n%s", USAGE);
    return 2;
}

}  // namespace

bool network_game(const Options& options) {
    return options.net.host || options.net.join_address != nullptr;
}

int parse_options(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (argc == 2 && std::strcmp(arg, "--help") == 0) {
            return write_answer("snake", arg, help_text());
        }
        if (argc == 2 && std::strcmp(arg, "--version") == 0) {
            return write_answer("snake", arg, "snake " SNAKE_VERSION "\n");
        }
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "--version") == 0) {
            return usage_error("%s takes no other arguments", arg);
        }
        const bool record = std::strcmp(arg, "--record") == 0;
        const bool keys = std::strcmp(arg, "--keys") == 0;
        if (record || keys || std::strcmp(arg, "--replay") == 0) {
            const char*& path = record ? options.record_path
                                : keys ? options.keys_path
                                       : options.replay_path;
            if (path != nullptr) {
                return usage_error("option given twice: %s", arg);
            }
            if (i + 1 == argc) {
                return usage_error("a FILE must follow %s", arg);
            }
            path = argv[++i];
        } else if (bool* flag = on_off_option(options, arg); flag != nullptr) {
            if (*flag) {
                return usage_error("option given twice: %s", arg);
            }
            *flag = true;
        } else if (OptionFault fault; netplay_read_option(argc, argv, i, options.net, fault)) {
            if (fault.message != nullptr) {
                return usage_error(fault.message, fault.argument);
            }
        } else if (std::strcmp(arg, "--computer") == 0) {
            if (options.computer_given) {
                return usage_error("option given twice: %s", arg);
            }
            if (i + 1 == argc) {
                return usage_error("a STRENGTH must follow %s", arg);
            }
            options.computer_given = true;
            if (!read_computer(argv[++i], options.computer)) {
                return usage_error(
                    "--computer %s: STRENGTH must be easy, normal or hard, or one "
                    "for each side as hard,easy",
                    argv[i]);
            }
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (options.scale != 0) {
                return usage_error("option given twice: %s", arg);
            }
            if (i + 1 == argc) {
                return usage_error("a number N must follow %s", arg);
            }
            if (!read_scale(argv[++i], options.scale)) {
                return usage_error("--scale %s: N must be a whole number from 1 to 8, or max",
                                   argv[i]);
            }
        } else {
            return usage_error("unknown argument '%s'", arg);
        }
    }
    if (options.record_path != nullptr && options.replay_path != nullptr) {
        return usage_error("%s cannot be used together with --replay", "--record");
    }
    if (options.net.host && options.net.join_address != nullptr) {
        return usage_error("%s cannot be used together with --join", "--host");
    }
    if (network_game(options) && options.replay_path != nullptr) {
        return usage_error("%s cannot be used together with --host or --join", "--replay");
    }
    if (options.net.input_delay_given && !network_game(options)) {
        return usage_error("%s works only with --host or --join", "--input-delay");
    }
    if (options.fast && options.replay_path == nullptr) {
        return usage_error("%s works only with --replay", "--fast");
    }
    if (options.keys_path != nullptr && options.replay_path != nullptr) {
        return usage_error("%s cannot be used together with --replay", "--keys");
    }
    if (options.print_keys && argc > (options.keys_path != nullptr ? 4 : 2)) {
        return usage_error("%s takes no other options than --keys", "--print-keys");
    }
    return -1;
}
