// What a network session says on the title screen and its sign: the waiting host's port and
// addresses, which player this side is and its keys, why a session ended and the rejoin key,
// and the wait for the other side.
#pragma once

#include "screens/net_screens.h"

// The most addresses of this machine the waiting host's lines can show (with no note above).
inline constexpr int NET_ADDRESSES_SHOWN = NET_SCREEN_LINES - 1;

// The waiting host's lines for frames frames: why the last session ended (ended_why; null when
// none did), the port it waits on, and what to type on another machine to join, one line for
// each of this machine's addresses (joins, count of them, as many as fit).
void show_waiting_lines(const char* ended_why, int port, const char* const* joins, int count,
                        unsigned long frames);

// Which player this side is (0: player 1, the host's; 1: player 2, the joiner's), after three
// tiles of its snake's colour, and the keys it steers with for up, left, down and right, in the
// order they lie on the keyboard (W, A, S, D).
void show_player_lines(int own);

// What the joining side's title screen says after a session: why the game ended, or why no game
// could be made again.
enum class RejoinNote : unsigned char { game_ended, no_game };

// The joining side's title screen after a session: the note with why, and the rejoin key towards
// host_name.
void show_rejoin_offer(RejoinNote note, const char* why, const char* host_name);

// The rejoin key was pressed: a handshake towards the last host runs.
void show_rejoining_lines();

// The sign of a frame that has waited for the other side for a while.
void show_wait_sign();
