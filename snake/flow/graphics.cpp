// Program entry and game flow.
#include "flow/graphics.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "computer/computer_keys.h"
#include "flow/events.h"
#include "flow/netplay.h"
#include "flow/options.h"
#include "flow/pause.h"
#include "flow/replay.h"
#include "flow/title_choice.h"
#include "platform/gamepads.h"
#include "platform/key_file_load.h"
#include "platform/pacing.h"
#include "platform/presentation.h"
#include "platform/program_keys.h"
#include "platform/record_file.h"
#include "platform/render.h"
#include "platform/shutdown.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "platform/window_icon.h"
#include "program_io.h"
#include "rules/game_events.h"
#include "rules/key_bindings.h"
#include "rules/key_file.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "rules/tiles.h"
#include "screens/caption.h"
#include "screens/overlays.h"
#include "version.h"

namespace {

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

// Starts SDL's video (audio starts with the sound), registers SDL_Quit with atexit
// and opens the window, scale times enlarged (0: the automatic choice) and fullscreen when asked.
// Ends the program with status 1 when video cannot start, or when it starts only on a driver
// that shows nothing and was not asked for.
void start_sdl(int scale, bool fullscreen) {
    // The X11 window class ties the window to the installed desktop entry (StartupWMClass);
    // SDL reads it at video start-up. A class the user chose is kept.
    setenv("SDL_VIDEO_X11_WMCLASS", SNAKE_APP_ID, 0);
    choose_presentation();
    prepare_window(scale, fullscreen);
    // Audio starts with the sound (start_sound), once it has found that a device may exist:
    // the classic SDL 1.2 opens ALSA's default device when its audio starts, and on a machine
    // without any sound ALSA prints its own errors there.
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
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

// A frame of a network game on the screen set up (the title, or a game): the network step
// (this side's input, the other side's keys, the rollback and the calls run again, a pause
// due), then the call it lets run, if any, the picture and the sound. True when the screen is
// over; then the title screen's choice is in players (0: none).
bool play_network_frame(int& players) {
    netplay_take_input();
    netplay_exchange();
    netplay_correct();
    if (netplay_pause_due()) {
        netplay_pause_begins();
        serve_pause();
    }
    if (netplay_call_may_run()) {
        netplay_run_call();
    }
    netplay_exchange();
    drawScreen(screen);
    netplay_sound();
    return netplay_screen_over(players);
}

// Plays one game for players 1 or 2, frame after frame until it ends, on game_level.
void playSnake(int players) {
    start_game(players);
    netplay_begin_screen(NetScreen::game, players);
    bool ended = false;
    while (!ended) {
        wait_for_next_frame();
        ended = play_frame(players);
    }
}

}  // namespace

const flow_ops* flow_observer = nullptr;

void print_title_lines() {
    for (const TitleLine& line : TITLE_LINES) {
        print_string(line.text, line.x, line.y);
    }
}

void reset_program_wiring() {
    remove_computer_keys();
    draw_over_map = draw_overlays;
    key_source = &live_keys;
    key_observer = nullptr;
    flow_observer = nullptr;
}

void take_frame_input() {
    process_event();
    // A pause or the help's hold asked for in this call is served before the frame's rules; the
    // events after it still belong to this call.
    while (pause_asked()) {
        serve_pause();
        take_rest_of_call();
    }
}

bool play_frame(int players) {
    if (netplay_in_session()) {
        int chosen = 0;
        return play_network_frame(chosen);
    }
    take_frame_input();
    const bool ended = play_frame_rules(players);
    drawScreen(screen);
    const GameEventList events = take_game_events();
    note_round_events(events);
    if (flow_observer != nullptr && flow_observer->frame_played != nullptr) {
        flow_observer->frame_played(events);
    }
    play_sound_events(events);
    return ended;
}

namespace {

// The title screen of a local game until F1, F2, F3 or F4; none chosen when a joining side's
// session began again meanwhile (the rejoin key, F3 while it is offered).
GameChoice local_title_screen() {
    print_title_lines();
    GameChoice choice = {0, MatchKind::two_players};
    while (choice.players == 0) {
        wait_for_next_frame();
        drawScreen(screen);
        take_frame_input();
        if (netplay_rejoin_step()) {
            return {0, MatchKind::two_players};
        }
        choice = title_call_game(true);
    }
    return choice;
}

// The host's title screen while it waits for a player, who alone can start a game; 0 once a
// session has begun.
int waiting_host_screen() {
    for (;;) {
        wait_for_next_frame();
        drawScreen(screen);
        netplay_take_input();
        if (netplay_listen_step()) {
            return 0;
        }
    }
}

// The title screen of a network session until F1 or F2 from either side acts; 0 when the
// session ended.
int network_title_screen() {
    print_title_lines();
    netplay_begin_screen(NetScreen::title, 0);
    int players = 0;
    do {
        wait_for_next_frame();
    } while (!play_network_frame(players));
    return players;
}

}  // namespace

GameChoice choose_game() {
    GameChoice choice = {0, MatchKind::two_players};
    while (choice.players == 0) {
        show_title_caption();
        setupLevel(player, TITLE_LEVEL);
        if (netplay_in_session()) {
            choice = {network_title_screen(), MatchKind::two_players};
        } else if (netplay_host_waiting()) {
            choice = {waiting_host_screen(), MatchKind::two_players};
        } else {
            choice = local_title_screen();
        }
    }
    game_level = 0;
    game_restart = 0;
    return choice;
}

int title_screen() {
    return choose_game().players;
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

namespace {

// The sides the computer steers in a game of kind, at the program's strengths.
ComputerSides computer_sides(MatchKind kind) {
    return {{kind == MatchKind::computer_only, kind != MatchKind::two_players},
            {computer_strengths[0], computer_strengths[1]}};
}

}  // namespace

bool computer_steers = true;

void play_chosen_games(const GameChoice& choice) {
    const int players = choice.players;
    select_match_kind(choice.kind);
    caption_facts.kind = choice.kind;
    if (computer_steers && choice.kind != MatchKind::two_players) {
        install_computer_keys(computer_sides(choice.kind));
    }
    while (game_restart == 0) {
        empty_key_queues();
        show_game_caption(game_level, players);
        pause_offered = true;
        playSnake(players);
        pause_offered = false;
        count_round_end(players);
        show_caption();
        if (flow_observer != nullptr && flow_observer->game_ended != nullptr) {
            flow_observer->game_ended();
        }
        clear_snakes(players);
    }
    remove_computer_keys();
}

void play_games(int players) {
    play_chosen_games({players, MatchKind::two_players});
}

void run_game_flow() {
    for (;;) {
        play_chosen_games(choose_game());
    }
}

int game_main(int argc, char* argv[]) {
    prepare_process();
    draw_over_map = draw_overlays;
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
    // Records are opened and checked before SDL starts, so a refused one opens no window; a
    // network game's is opened before it listens or connects.
    if (options.record_path != nullptr && !begin_recording(options.record_path)) {
        return 2;
    }
    if (options.net.host) {
        if (const int status = netplay_host(options.net, options.record_path); status >= 0) {
            return status;
        }
    }
    if (options.net.join_address != nullptr) {
        if (const int status = netplay_join(options.net, options.record_path); status >= 0) {
            return status;
        }
    }
    if (options.replay_path != nullptr && !begin_replay(options.replay_path)) {
        return 2;
    }
    computer_strengths[0] = options.computer[0];
    computer_strengths[1] = options.computer[1];
    computer_steers = options.replay_path == nullptr;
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
