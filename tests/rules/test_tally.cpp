// The match tally, counted by the game flow through a scripted two-player match: which round
// endings score a point, and what the caption then shows.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "screens/caption.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

constexpr int P1 = 0;
constexpr int P2 = 1;
constexpr int LOW_ENERGY = 2;

// Both snakes face the border from its inner cells, so neither moves and no pill is eaten; a
// snake given LOW_ENERGY runs out first, the other has the whole round's energy.
void place_at_the_border(bool p1_low, bool p2_low) {
    place_snake(P1, FIELD_RIGHT, 30, HEADING_RIGHT);
    place_snake(P2, FIELD_LEFT, 30, HEADING_LEFT);
    if (p1_low) {
        player[P1].energy = LOW_ENERGY;
    }
    if (p2_low) {
        player[P2].energy = LOW_ENERGY;
    }
}

// The frames a round placed so lasts until a snake with LOW_ENERGY runs out.
int frames_to_run_out() {
    start_test_game(2, 1);
    place_at_the_border(true, false);
    return run_frames(2, 1000);
}

// One round of the match: who runs low, and the function key pressed in its frame key_frame
// (0: none; -1: in the frame in which the low snake runs out).
struct Round {
    const char* name;
    bool p1_low, p2_low;
    int key;
    int key_frame;
    MatchTally after;
};

constexpr Round MATCH[] = {
    {"QuendarRunsOut", true, false, 0, 0, {{0, 1}}},
    {"BixoRunsOut", false, true, 0, 0, {{1, 1}}},
    {"BixoRunsOutAgain", false, true, 0, 0, {{2, 1}}},
    {"BothRunOutInOneFrame", true, true, 0, 0, {{2, 1}}},
    {"F5", false, false, KEY_F5, 3, {{2, 1}}},
    {"F6", false, false, KEY_F6, 3, {{2, 1}}},
    {"F5InTheFrameQuendarRunsOut", true, false, KEY_F5, -1, {{2, 1}}},
    {"QuendarRunsOutOnceMore", true, false, 0, 0, {{2, 2}}},
    {"F10InTheFrameBixoRunsOut", false, true, KEY_F10, -1, {{2, 2}}},
};
constexpr int ROUNDS = static_cast<int>(sizeof MATCH / sizeof MATCH[0]);

// The first call of each round, and the tally each round found at its start.
unsigned long round_start[ROUNDS];
MatchTally tally_at_start[ROUNDS];

void set_up_each_round(unsigned long call) {
    for (int r = 0; r < ROUNDS; ++r) {
        if (call == round_start[r]) {
            place_at_the_border(MATCH[r].p1_low, MATCH[r].p2_low);
            tally_at_start[r] = match_tally;
        }
    }
}

std::string caption_now() {
    char* title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    return title != nullptr ? title : "";
}

// Scripts a game on level 1, the tally at 3 : 4, whose first round ends as player 1 runs out
// of energy and whose F10 then ends it; the frames that round lasts.
unsigned long script_one_round_on_level_1_with_tally_3_4() {
    const unsigned long out = static_cast<unsigned long>(frames_to_run_out());
    reset_game_state();
    match_tally = {{3, 4}};
    script_keys({{out + 1, KEY_F10}}, [](unsigned long call) {
        if (call == 1) {
            place_at_the_border(true, false);
        }
    });
    game_level = 1;
    return out;
}

class Tally : public ::testing::Test {
  protected:
    void SetUp() override { reset_match_tally(); }
    void TearDown() override { reset_match_tally(); }
};

// The whole match goes through the title screen and play_games, as a player plays it: F2, then
// the rounds one after another until the last one's F10.
TEST_F(Tally, CountsOnlyRoundsThatOnePlayerAloneRanOutOfEnergyIn) {
    const int out = frames_to_run_out();
    ASSERT_GT(out, 3);
    std::vector<ScriptedKey> keys = {{1, KEY_F2}};
    unsigned long call = 2;
    for (int r = 0; r < ROUNDS; ++r) {
        round_start[r] = call;
        const Round& round = MATCH[r];
        const int frames = round.key_frame > 0 ? round.key_frame : out;
        if (round.key != 0) {
            keys.push_back({call + frames - 1, round.key});
        }
        call += static_cast<unsigned long>(frames);
    }
    reset_game_state();
    reset_match_tally();
    script_keys(keys, set_up_each_round, call + 10);
    play_games(title_screen());
    ASSERT_EQ(game_restart, 1) << "the match did not end with its last round";
    for (int r = 0; r + 1 < ROUNDS; ++r) {
        EXPECT_EQ(tally_at_start[r + 1].wins[P1], MATCH[r].after.wins[P1]) << MATCH[r].name;
        EXPECT_EQ(tally_at_start[r + 1].wins[P2], MATCH[r].after.wins[P2]) << MATCH[r].name;
    }
    EXPECT_EQ(match_tally.wins[P1], MATCH[ROUNDS - 1].after.wins[P1]);
    EXPECT_EQ(match_tally.wins[P2], MATCH[ROUNDS - 1].after.wins[P2]);
    EXPECT_EQ(caption_now(), "Snake - level 1, two players - QUENDAR 2 : 2 BIXO");
}

// A lone snake has nobody to win against: its rounds leave the tally as it was, and the caption
// of a one-player game shows none.
TEST_F(Tally, OnePlayerRoundsScoreNothing) {
    const unsigned long out = script_one_round_on_level_1_with_tally_3_4();
    play_games(1);
    EXPECT_EQ(process_event_calls, out + 1) << "the first round did not end as player 1 ran out";
    EXPECT_EQ(match_tally.wins[P1], 3);
    EXPECT_EQ(match_tally.wins[P2], 4);
    EXPECT_EQ(caption_now(), "Snake - level 1, one player");
}

// A game against the computer counts in a tally of its own: the two-player games' tally waits
// for the next of them, and the computer against itself has a third.
TEST_F(Tally, EachKindOfGameCountsInATallyOfItsOwn) {
    const unsigned long out = script_one_round_on_level_1_with_tally_3_4();
    play_chosen_games({2, MatchKind::against_computer});
    EXPECT_EQ(process_event_calls, out + 1) << "the first round did not end as player 1 ran out";
    EXPECT_EQ(match_kind(), MatchKind::against_computer);
    EXPECT_EQ(match_tally.wins[P1], 0);
    EXPECT_EQ(match_tally.wins[P2], 1);
    EXPECT_EQ(caption_now(), "Snake - level 1, against the computer (normal) - QUENDAR 0 : 1 BIXO");
    select_match_kind(MatchKind::two_players);
    EXPECT_EQ(match_tally.wins[P1], 3);
    EXPECT_EQ(match_tally.wins[P2], 4);
    select_match_kind(MatchKind::computer_only);
    EXPECT_EQ(match_tally.wins[P1] + match_tally.wins[P2], 0);
    select_match_kind(MatchKind::against_computer);
    EXPECT_EQ(match_tally.wins[P2], 1);
    reset_match_tally();
    EXPECT_EQ(match_kind(), MatchKind::two_players);
    for (const MatchKind kind : {MatchKind::against_computer, MatchKind::two_players}) {
        select_match_kind(kind);
        EXPECT_EQ(match_tally.wins[P1] + match_tally.wins[P2], 0);
    }
}

TEST_F(Tally, ResetsToNilAndReadsWithTheNames) {
    match_tally = {{12, 0}};
    char text[64];
    format_match_tally(match_tally, text, sizeof text);
    EXPECT_STREQ(text, "QUENDAR 12 : 0 BIXO");
    reset_match_tally();
    format_match_tally(match_tally, text, sizeof text);
    EXPECT_STREQ(text, "QUENDAR 0 : 0 BIXO");
}

}  // namespace
