// The match tally.
#include "rules/tally.h"

#include <cstdio>

#include "rules/rules.h"

// Decides who won a finished two-player round and counts it for the kind of game selected. Each
// frame's events are noted first, because counting the round end relies on the last frame noted.
// One tally is live while the other kinds' totals wait in an array until selected.
MatchTally match_tally = {};

namespace {

// True when F5 or F6 ended the game in the last frame noted.
bool level_key_in_last_frame = false;

// The kind match_tally counts, and the kept tallies of the others.
MatchKind kind_counted = MatchKind::two_players;
MatchTally kept_tallies[MATCH_KIND_COUNT] = {};

}  // namespace

int round_winner(int players, const bool out_of_energy[PLAYER_COUNT], bool by_function_key) {
    if (players != 2 || by_function_key || out_of_energy[0] == out_of_energy[1]) {
        return -1;
    }
    return out_of_energy[0] ? 1 : 0;
}

void note_round_events(const GameEventList& events) {
    level_key_in_last_frame = false;
    for (int k = 0; k < events.count; ++k) {
        if (events.events[k].kind == GameEventKind::level_changed) {
            level_key_in_last_frame = true;
        }
    }
}

void count_round_end(int players) {
    // Zero energy is not yet out: energies of -1 and 0 make player 1 the winner, while -1 and -1
    // give no winner.
    const bool out_of_energy[PLAYER_COUNT] = {player[0].energy < 0, player[1].energy < 0};
    const int winner =
        round_winner(players, out_of_energy, game_restart != 0 || level_key_in_last_frame);
    if (winner >= 0) {
        ++match_tally.wins[winner];
    }
    // Cleared so that a level key from this round cannot void the next count if no frame is noted
    // before it.
    level_key_in_last_frame = false;
}

MatchKind match_kind() {
    return kind_counted;
}

void select_match_kind(MatchKind kind) {
    // Storing before loading keeps the live wins even when kind is already the current one.
    kept_tallies[static_cast<int>(kind_counted)] = match_tally;
    kind_counted = kind;
    match_tally = kept_tallies[static_cast<int>(kind)];
}

void reset_match_tally() {
    match_tally = {};
    kind_counted = MatchKind::two_players;
    for (MatchTally& kept : kept_tallies) {
        kept = {};
    }
}

void format_match_tally(const MatchTally& tally, char* out, std::size_t size) {
    snprintf(out, size, "%s %d : %d %s", PLAYER_NAMES[0], tally.wins[0], tally.wins[1],
             PLAYER_NAMES[1]);
}
