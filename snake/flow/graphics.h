// Program entry and game flow: start-up, the title screen, games one after another, and the
// clearing animation between them.
#pragma once

#include "flow/title_choice.h"

struct GameEventList;

// Who watches the flow from outside (a test, a tool): told of every frame and every game's end.
// Each entry null for nothing. Installed with `flow_observer = &its_ops;`.
struct flow_ops {
    // A frame of a game has run and been drawn; events are what it reports, about to be sounded.
    void (*frame_played)(const GameEventList& events);
    // A game has ended, before its snakes are cleared away.
    void (*game_ended)();
};

// The flow's observer; null: nobody.
extern const flow_ops* flow_observer;

// Puts the program's wiring back to its start: the live keyboard as the key source, and no key
// or flow observer. The game's state is reset apart, by restore_start_state (state.h).
void reset_program_wiring();

// The input of a frame, in a game and on the title screen: one process_event call, then any
// pause or hold of the help asked for in it (pause.h), served until it ends, each followed by the
// rest of the call's events.
void take_frame_input();

// Runs one whole frame of the running game: input, rules, redraw, sound. Returns true when the
// game has ended in it.
bool play_frame(int players);

// The level the title screen is drawn on.
inline constexpr int TITLE_LEVEL = 1;

// Writes the title screen's lines of text into the map set up on TITLE_LEVEL, as the title
// screen of a local or a network game shows them.
void print_title_lines();

// Shows the title screen until F1 or F2 is taken; returns the player count, 1 or 2.
int title_screen();

// Takes every waiting key out of the three key queues.
void empty_key_queues();

// Erases the snakes of the game just played in five passes, the newest segments last.
void clear_snakes(int players);

// Plays games one after another, each followed by the clearing animation, until F10.
void play_games(int players);

// The whole program: title screen, games, title screen again; returns only through exit.
[[noreturn]] void run_game_flow();

// The program's entry, given main's arguments; returns the exit status for main.
int game_main(int argc, char* argv[]);
