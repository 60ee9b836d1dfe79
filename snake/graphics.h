// Program entry and game flow: start-up, the title screen, games one after another, and the
// clearing animation between them.
#pragma once

// Runs one whole frame of the running game: events, rules, redraw. Returns true when the game
// has ended in it.
bool play_frame(int players);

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
