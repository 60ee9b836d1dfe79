// Snake game rules: the start of a game of one or two players, and the rules of
// its frames.
#pragma once

#include <cstdint>

// The generator (rand_num, next_rand) is rand.h's; the rules draw from it.
#include "rules/rand.h"

// The level the next game is played on, and the flag that asks for the title screen after it.
extern unsigned char game_level;
extern unsigned char game_restart;
// The end flag of the running game: set by the frame in which the game ends.
extern bool game_ended;

// Column of each player's label (row 0) and of the left end of its energy bar (row 2).
inline constexpr unsigned char PLAYER_STATUS_X_OFFSET[2] = {5, 55};
inline constexpr int LABEL_ROW = 0;
inline constexpr int BAR_ROW = 2;
inline constexpr int BAR_SEGMENTS = 18;

// Sets up the level and the labels of a new game on game_level.
void start_game(int players);
// Runs the rules of one frame on the keys already queued: function keys, players, pills and
// energy bars. Returns true when the game has ended in it.
bool play_frame_rules(int players);

// Redraws player i's energy bar from its energy: the last part of a frame's rules.
void draw_energy_bar(int i);
