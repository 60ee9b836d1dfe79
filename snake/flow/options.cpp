// The program's command line: reading the options, the usage and the help.
#include "flow/options.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "platform/window.h"
#include "program_io.h"
#include "version.h"

namespace {

constexpr char USAGE[] =
    "usage: snake [--help] [--version] [--mute] [--scale N] [--fullscreen]\n"
    "             [--keys FILE] [--computer STRENGTH[,STRENGTH]]\n"
    "             [--record FILE | --replay FILE [--fast]]\n"
    "       snake [--mute] [--scale N] [--fullscreen] [--keys FILE] [--record FILE]\n"
    "             [--input-delay N] (--host [PORT] | --join HOST[:PORT])\n"
    "       snake [--keys FILE] --print-keys\n";
// What --help shows after the usage.
constexpr char HELP_AFTER_USAGE[] =
    "\n"
    "A tile-graphics snake game for one or two players at one keyboard, or on two machines,\n"
    "or for one player against the computer.\n"
    "\n"
    "  F1, F2              on the title screen: one-player or two-player game\n"
    "  F3                  on the title screen: QUENDAR (player 1's keys) against the\n"
    "                      computer, which steers BIXO (after a network session of\n"
    "                      --join, F3 joins again instead)\n"
    "  F4                  on the title screen: the computer steers both snakes, to\n"
    "                      watch; the players' keys do nothing, F5, F6, F10 work\n"
    "  arrow keys          steer player 1\n"
    "  keypad 9, +, -      player 1's double strength, longer, shorter target length\n"
    "  W A S D             steer player 2\n"
    "  1, 3, 2             player 2's double strength, longer, shorter target length\n"
    "                      (the digits of the main keyboard's top row)\n"
    "  F5, F6              next game on the level below / above\n"
    "  F10                 back to the title screen\n"
    "  P, Pause            pause the game (both, in a network game) or the replay,\n"
    "                      and go on again\n"
    "  M                   sound off / on\n"
    "  F11                 switch between the window and fullscreen\n"
    "  H, F12              show the keys and the pills; P, Pause, M, F11 and Ctrl+Q act\n"
    "                      while it is open, any other key closes it\n"
    "  Ctrl+Q              quit, as closing the window does\n"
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
    "                      (an existing FILE is never overwritten)\n"
    "  --replay FILE       play the record FILE back; the keyboard is ignored but for\n"
    "                      P, Pause, M, F11, H, F12 and Ctrl+Q, and closing the window\n"
    "                      ends it\n"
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

// The two texts a and b as one, at compile time.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> joined(const char (&a)[A], const char (&b)[B]) {
    std::array<char, A + B - 1> text{};
    for (std::size_t i = 0; i + 1 < A; ++i) {
        text[i] = a[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        text[A - 1 + i] = b[i];
    }
    return text;
}

constexpr auto HELP = joined(USAGE, HELP_AFTER_USAGE);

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
            return write_answer("snake", arg, HELP.data());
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
