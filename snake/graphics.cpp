// Program entry and game flow.
#include "graphics.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "caption.h"
#include "events.h"
#include "gamepads.h"
#include "key_bindings.h"
#include "key_file.h"
#include "keys.h"
#include "level.h"
#include "net_socket.h"
#include "netplay.h"
#include "pacing.h"
#include "pause.h"
#include "presentation.h"
#include "program_io.h"
#include "program_keys.h"
#include "record.h"
#include "render.h"
#include "rules.h"
#include "shutdown.h"
#include "sound.h"
#include "tiles.h"
#include "window.h"
#include "window_icon.h"

namespace {

constexpr int TITLE_LEVEL = 1;
constexpr int CLEARING_PASSES = 5;

struct TitleLine {
    const char* text;
    int x, y;
};
constexpr TitleLine TITLE_LINES[] = {
    {"PRESS\tF1 FOR 1 PLAYER\tGAME", 27, 28},
    {"PRESS\tF2 FOR 2 PLAYER\tGAME", 27, 29},
    {"DURING GAME PLAY,\tPRESS F10 TO RESTART", 21, 32},
};

constexpr const char* USAGE =
    "usage: snake [--help] [--version] [--mute] [--scale N] [--fullscreen]\n"
    "             [--keys FILE] [--record FILE | --replay FILE [--fast]]\n"
    "       snake [--mute] [--scale N] [--fullscreen] [--keys FILE] [--record FILE]\n"
    "             (--host [PORT] | --join HOST[:PORT])\n"
    "       snake [--keys FILE] --print-keys\n";
constexpr const char* HELP =
    "usage: snake [--help] [--version] [--mute] [--scale N] [--fullscreen]\n"
    "             [--keys FILE] [--record FILE | --replay FILE [--fast]]\n"
    "       snake [--mute] [--scale N] [--fullscreen] [--keys FILE] [--record FILE]\n"
    "             (--host [PORT] | --join HOST[:PORT])\n"
    "       snake [--keys FILE] --print-keys\n"
    "\n"
    "A tile-graphics snake game for one or two players at one keyboard, or on two machines.\n"
    "\n"
    "  F1, F2              on the title screen: one-player or two-player game\n"
    "  arrow keys          steer player 1\n"
    "  W A S D             steer player 2\n"
    "  keypad 9 / 1        double strength (player 1 / player 2)\n"
    "  keypad + - / 3 2    longer or shorter target length (player 1 / player 2)\n"
    "  F5, F6              next game on the level below / above\n"
    "  F10                 back to the title screen\n"
    "  P, Pause            pause the game (both, in a network game) or the replay,\n"
    "                      and go on again\n"
    "  M                   sound off / on\n"
    "  F11                 switch between the window and fullscreen\n"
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
    "                      default 2 where that fits the desktop, else 1)\n"
    "  --fullscreen        start in fullscreen\n"
    "  --record FILE       play as usual and write every key taken to the new FILE\n"
    "                      (an existing FILE is never overwritten)\n"
    "  --replay FILE       play the record FILE back; the keyboard is ignored but for\n"
    "                      P, Pause, M, F11 and Ctrl+Q, and closing the window ends it\n"
    "  --keys FILE         read the players' keys from FILE instead of\n"
    "                      ~/.config/snake/keys.conf (not read with --replay)\n"
    "  --print-keys        print the keys in force in the key file's form and exit\n"
    "  --fast              with --replay: play back without waiting between frames, and\n"
    "                      without sound\n"
    "  --host [PORT]       wait for one player to join over the network on TCP PORT\n"
    "                      (default 7650); the host plays player 1\n"
    "  --join HOST[:PORT]  join the game hosted on HOST (a name, an IPv4 address or an\n"
    "                      [IPv6 address]) as player 2; both must run the same version\n";

// What the command line asks for.
struct Options {
    const char* record_path = nullptr;
    const char* replay_path = nullptr;
    bool fast = false;
    bool mute = false;
    bool host = false;
    int host_port = NET_DEFAULT_PORT;
    const char* join_address = nullptr;
    int scale = 0;  // 0: not given
    bool fullscreen = false;
    const char* keys_path = nullptr;  // null: the default key file, when there is one
    bool print_keys = false;
};

// True when the command line asks for a network game.
bool network_game(const Options& options) {
    return options.host || options.join_address != nullptr;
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

// Reads the factor of --scale from text into scale; false unless it is 1..MAX_SCALE.
bool read_scale(const char* text, int& scale) {
    if (text[0] < '1' || text[0] > '0' + MAX_SCALE || text[1] != '\0') {
        return false;
    }
    scale = text[0] - '0';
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

// Reads the options after the program name into options; returns -1 to go on, else the exit
// status to end with (0 after --help or --version, 1 when their answer cannot be written).
int parse_options(int argc, char* argv[], Options& options) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (argc == 2 && std::strcmp(arg, "--help") == 0) {
            return write_answer("snake", arg, HELP);
        }
        if (argc == 2 && std::strcmp(arg, "--version") == 0) {
            return write_answer("snake", arg, "snake " SNAKE_VERSION "\n");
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
        } else if (std::strcmp(arg, "--host") == 0) {
            if (options.host) {
                return usage_error("option given twice: %s", arg);
            }
            options.host = true;
            // An optional port: the next argument when it is a number.
            if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9' &&
                !net_parse_port(argv[++i], false, options.host_port)) {
                return usage_error("the port of --host is not 1..65535: %s", argv[i]);
            }
        } else if (std::strcmp(arg, "--join") == 0) {
            if (options.join_address != nullptr) {
                return usage_error("option given twice: %s", arg);
            }
            if (i + 1 == argc) {
                return usage_error("HOST[:PORT] must follow %s", arg);
            }
            options.join_address = argv[++i];
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (options.scale != 0) {
                return usage_error("option given twice: %s", arg);
            }
            if (i + 1 == argc) {
                return usage_error("a number N must follow %s", arg);
            }
            if (!read_scale(argv[++i], options.scale)) {
                return usage_error("--scale %s: N must be a whole number from 1 to 8", argv[i]);
            }
        } else {
            return usage_error("unknown argument '%s'", arg);
        }
    }
    if (options.record_path != nullptr && options.replay_path != nullptr) {
        return usage_error("%s cannot be used together with --replay", "--record");
    }
    if (options.host && options.join_address != nullptr) {
        return usage_error("%s cannot be used together with --join", "--host");
    }
    if (network_game(options) && options.replay_path != nullptr) {
        return usage_error("%s cannot be used together with --host or --join", "--replay");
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

// Ends the program with status 1 when SDL, having found no display, fell back to a video driver
// that shows nothing although SDL_VIDEODRIVER did not ask for it: nobody could see or close the
// window, and the game would run for ever.
void end_without_display() {
    if (const char* driver = unasked_invisible_video_driver(); driver != nullptr) {
        fprintf(stderr,
                "snake: no display could be opened (SDL fell back to its '%s' video driver, "
                "which shows nothing); set DISPLAY to a running X server\n",
                driver);
        end_program(1);
    }
}

// Starts SDL (video, and audio when there is a sound device), registers SDL_Quit with atexit
// and opens the window, scale times enlarged (0: the automatic choice) and fullscreen when asked.
// Ends the program with status 1 when video cannot start, or when it starts only on a driver
// that shows nothing and was not asked for.
void start_sdl(int scale, bool fullscreen) {
    // The X11 window class ties the window to the installed desktop entry (StartupWMClass);
    // SDL reads it at video start-up. A class the user chose is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", "org.snakecontributors.snake", 0);
    choose_presentation();
    prepare_window(scale, fullscreen);
    // A machine without a sound device still plays: the game makes no sound.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) < 0 && SDL_Init(SDL_INIT_VIDEO) < 0) {
        printf("Unable to init SDL:\t%s\n", SDL_GetError());
        end_program(1);
    }
    atexit(SDL_Quit);
    atexit(guard_exit_without_display);
    end_without_display();
    open_gamepads();
    show_title_caption();
    set_window_icon();
    init_screen();
}

// Plays one game for players 1 or 2, frame after frame until it ends, on game_level.
void playSnake(int players) {
    start_game(players);
    bool ended = false;
    while (!ended) {
        wait_for_next_frame();
        ended = play_frame(players);
    }
}

}  // namespace

bool play_frame(int players) {
    process_event();
    const bool ended = play_frame_rules(players);
    drawScreen(screen);
    play_sound_events(take_game_events());
    return ended;
}

int title_screen() {
    show_title_caption();
    setupLevel(player, TITLE_LEVEL);
    for (const TitleLine& line : TITLE_LINES) {
        print_string(line.text, line.x, line.y);
    }
    int players = 0;
    while (players == 0) {
        wait_for_next_frame();
        drawScreen(screen);
        process_event();
        if (character_available(QUEUE_OTHER) != 0) {
            const KeyAction action = key_action(QUEUE_OTHER, get_character(QUEUE_OTHER));
            if (action == KeyAction::one_player) {
                players = 1;
            } else if (action == KeyAction::two_players) {
                players = 2;
            }
        }
    }
    game_level = 0;
    game_restart = 0;
    return players;
}

void empty_key_queues() {
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        while (character_available(q) != 0) {
            get_character(q);
        }
    }
}

void clear_snakes(int players) {
    for (int pass = 0; pass < CLEARING_PASSES; ++pass) {
        for (int j = 0; j < players; ++j) {
            const snake_type& snake = player[j];
            int i = pass + snake.head;
            for (int k = 0; k < snake.length; k += CLEARING_PASSES) {
                i -= CLEARING_PASSES;
                if (i < 0) {
                    i += BODY_SLOTS;
                }
                set_tile(snake.body[i].x, snake.body[i].y, TILE_TYPE_EMPTY);
            }
        }
        drawScreen(screen);
        pause_between_clearing_passes();
    }
}

void play_games(int players) {
    while (game_restart == 0) {
        empty_key_queues();
        show_game_caption(game_level, players);
        pause_offered = true;
        playSnake(players);
        pause_offered = false;
        note_game_end();
        clear_snakes(players);
    }
}

void run_game_flow() {
    for (;;) {
        play_games(title_screen());
    }
}

int game_main(int argc, char* argv[]) {
    prepare_process();
    Options options;
    if (const int status = parse_options(argc, argv, options); status >= 0) {
        return status;
    }
    // The key file maps the keyboard and gamepads to game keys before they reach any source; a
    // replay's keys are already game keys, so it reads none.
    if (options.replay_path == nullptr && !load_key_file(options.keys_path, key_taken_by_program)) {
        return 2;
    }
    if (options.print_keys) {
        return write_answer("snake", "--print-keys", key_file_text(key_bindings()).c_str());
    }
    // Records are opened and checked before SDL starts, so a refused one opens no window.
    // A network game's record begins with its session.
    const bool network = network_game(options);
    if (network && options.record_path != nullptr && !record_can_begin(options.record_path)) {
        return 2;
    }
    if (options.host) {
        if (const int status = netplay_host(options.host_port, options.record_path); status >= 0) {
            return status;
        }
    }
    if (options.join_address != nullptr) {
        if (const int status = netplay_join(options.join_address, options.record_path);
            status >= 0) {
            return status;
        }
    }
    if (!network && options.record_path != nullptr && !begin_recording(options.record_path)) {
        return 2;
    }
    if (options.replay_path != nullptr && !begin_replay(options.replay_path)) {
        return 2;
    }
    if (options.fast) {
        frame_pacing = false;
    }
    start_sdl(options.scale, options.fullscreen);
    // A fast replay outruns the clock, so its sounds would only pile up: it plays silently.
    if (!options.fast) {
        start_sound(options.mute);
    }
    run_game_flow();
}
