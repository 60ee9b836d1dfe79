// The title screen's choice of a game, which the local title screen and a network session's both
// make.
#pragma once

#include "rules/key_actions.h"
#include "rules/tally.h"

// The title screen's keys for a game against the computer and for the computer on both sides.
// They are no binding's: a key file cannot move them.
inline constexpr int AGAINST_COMPUTER_KEY = title_key(TitleKey::against_computer);
inline constexpr int COMPUTER_ONLY_KEY = title_key(TitleKey::computer_only);

// A game chosen on the title screen: its player count (0: none chosen) and its kind.
struct GameChoice {
    int players;
    MatchKind kind;
};

// The title screen's rules of a call: takes one key of the function-key queue; the game F1 or F2
// chose, and with computer_games also F3 (QUENDAR against the computer) or F4 (the computer on
// both sides), else {0, two_players}.
GameChoice title_call_game(bool computer_games);

// The player count F1 or F2 chose in this call, or 0: title_call_game without the computer's
// games, as a network session's title screen takes it.
int title_call_choice();
