// The match tally: the rounds each player has won since the program started.
#pragma once

#include <cstddef>

#include "rules/game_events.h"
#include "rules/level.h"

// The players' names, as the status row and the tally show them.
inline constexpr const char* PLAYER_NAMES[PLAYER_COUNT] = {"QUENDAR", "BIXO"};

// Rounds won, by player. Not game state: no record, digest or save holds it.
struct MatchTally {
    int wins[PLAYER_COUNT];
};

// The tally since the program started, or since the last reset_match_tally, of the kind of
// two-player game chosen last (select_match_kind).
extern MatchTally match_tally;

// The kinds of two-player game, each with a tally of its own: two people, a person against the
// computer, the computer on both sides.
enum class MatchKind : unsigned char { two_players, against_computer, computer_only };
inline constexpr int MATCH_KIND_COUNT = 3;

// The kind whose tally match_tally is: two_players at program start.
MatchKind match_kind();

// Makes match_tally the tally of kind, keeping the tally of the kind it was until now.
void select_match_kind(MatchKind kind);

// The player (0 or 1) who wins a round of players that ended with the given players out of
// energy and with or without a function key (F5, F6, F10) in its last frame; -1 for none. Only a
// two-player round that one player alone ran out of energy in, and no function key ended, has a
// winner: the other player. One-player rounds are not counted.
int round_winner(int players, const bool out_of_energy[PLAYER_COUNT], bool by_function_key);

// Notes the events of a frame of the running round; the last frame's tell whether F5 or F6
// ended it.
void note_round_events(const GameEventList& events);

// Counts the round of players that has just ended into match_tally: its winner by round_winner,
// from the players' energy, the restart flag (F10) and the events of its last frame.
void count_round_end(int players);

// Sets every kind's tally back to 0 : 0 and the kind back to two_players, as at program start: a
// network session starts here.
void reset_match_tally();

// Writes "QUENDAR 2 : 1 BIXO" for tally into out, cut to size bytes with its terminating NUL.
void format_match_tally(const MatchTally& tally, char* out, std::size_t size);
