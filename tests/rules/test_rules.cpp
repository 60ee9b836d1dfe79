// The snake rules frame by frame: the generator, step timing, energy, turns, length, double
// strength, function keys, the head restore and the energy bars.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/tiles.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

// These index player and the per-player tables, and the tests rely on their being 0 and 1: 1 - i
// gives the other player, and i + 1 the number shown in messages.
constexpr int P1 = 0;
constexpr int P2 = 1;

// Level 1's start cells and headings.
constexpr int P1_START_X = 50;
constexpr int P2_START_X = 30;
constexpr int START_Y = 30;

// Five long-lived pills in a corner no snake reaches in these tests: no frame draws to spawn.
void fill_pills() {
    for (int k = 0; k < PILL_SLOTS; ++k) {
        // The slots lie side by side in row 55 from column 70 on, so no two pills share a cell.
        pill[k] = {70 + k, 55, PILL_LONGER, PILL_LIFE};
        // The pill record and the map are separate state; both are written so that they agree when
        // a frame handles the pills.
        set_tile(pill[k].x, pill[k].y, pill_font_map[PILL_LONGER]);
    }
    pill_num = PILL_SLOTS;
}

// Cells showing any of player i's tiles.
int count_player_tiles(int i) {
    // Counting on the map instead of reading player[i].length lets the tests compare the two,
    // which shows up segments left behind or erased too early.
    int count = 0;
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            count += is_player_tile(i, get_tile_type(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The segments lie at offsets 1 to BAR_SEGMENTS; offset 0 and offset BAR_SEGMENTS + 1 are the ends
// of the bar and are not counted. Full segments count wherever they are, so this does not check
// that they start from the left.
int full_bar_segments(int i) {
    int full = 0;
    for (int k = 1; k <= BAR_SEGMENTS; ++k) {
        full += get_tile_type(PLAYER_STATUS_X_OFFSET[i] + k, BAR_ROW) == TILE_TYPE_BAR_FULL;
    }
    return full;
}

// Player 1 on level 1 after 50 frames: ten steps right, length 10, head at (60, 30), and the
// next step due in frame 55.
void start_grown_snake() {
    // The start cell 50 never gets a segment, so the ten cells of the body are 51 to 60. An ASSERT
    // that fails leaves only this helper, not the test that called it.
    start_test_game(1, 1);
    ASSERT_EQ(run_frames(1, 50), 50);
    ASSERT_EQ(player[P1].length, 10);
    ASSERT_EQ(player[P1].x, 60);
}

TEST(RandNum, FirstResultsFromTheStartState) {
    // The generator's state is global. Without the reset the results would depend on what ran
    // earlier in the same process.
    reset_game_state();
    EXPECT_EQ(rand_num(), 11837123);
    EXPECT_EQ(rand_num(), 8949370);
    EXPECT_EQ(rand_num(), 9722709);
}

TEST(RandNum, StateBeforeLeadsToTheChosenResult) {
    // The results include 0 and 16777215, which is 2^24 - 1, and all of them fit an int, so the
    // cast below loses nothing.
    for (const std::uint32_t result : {0U, 5U, 65534U, 65535U, 16777215U}) {
        next_rand = rand_state_before(result);
        EXPECT_EQ(rand_num(), static_cast<int>(result));
    }
}

// Keys are scripted as {frame, key}; draws is the number of generator steps expected over all the
// frames together.
struct DrawCase {
    const char* name;
    int players;
    std::vector<ScriptedKey> keys;
    int frames;
    int draws;
};

class Draws : public ::testing::TestWithParam<DrawCase> {};

// With five live pills the pills draw nothing, so every draw comes from a taken key.
TEST_P(Draws, OnlyTakenKeysDraw) {
    const DrawCase& c = GetParam();
    start_test_game(c.players, 1, c.keys);
    fill_pills();
    // Read after the set-up, so that draws made while the game starts are not counted.
    const std::uint32_t before = next_rand;
    EXPECT_EQ(run_frames(c.players, c.frames), c.frames);
    EXPECT_EQ(draws_between(before, next_rand), c.draws);
}

// Player keys wait in a queue for each player and are taken one per step, with steps in frames 5,
// 10 and 15. Two keys of frame 1 therefore give one draw by frame 9, as the second waits for frame
// 10, while one key for each player gives two draws in frame 5. Function keys wait for no step:
// two in frame 3 give two draws in that frame, and F1 draws although it has no effect.
INSTANTIATE_TEST_SUITE_P(
    Rules, Draws,
    ::testing::Values(
        DrawCase{"NoKeys", 2, {}, 20, 0},
        DrawCase{"PlayerKeyWaitsForTheStep", 2, {{1, KEY_UP}}, 4, 0},
        DrawCase{"PlayerKeyTakenAtTheStep", 2, {{1, KEY_UP}}, 5, 1},
        DrawCase{"OneKeyPerStep", 2, {{1, KEY_UP}, {1, KEY_KP_PLUS}}, 9, 1},
        DrawCase{"ThreeKeysThreeSteps", 2, {{1, KEY_UP}, {1, KEY_KP_PLUS}, {1, KEY_KP9}}, 15, 3},
        DrawCase{"BothPlayers", 2, {{1, KEY_UP}, {1, KEY_W}}, 5, 2},
        DrawCase{"QueueOfPlayer2UnreadInOnePlayerGame", 1, {{1, KEY_W}}, 10, 0},
        DrawCase{"FunctionKeyWithoutEffect", 2, {{2, KEY_F1}}, 3, 1},
        DrawCase{"TwoFunctionKeysInOneFrame", 2, {{3, KEY_F1}, {3, KEY_F2}}, 3, 2}),
    case_names::by_name);

// A snake steps every move_delay + 1 frames, the first time in frame move_delay + 1: delay 4 gives
// frames 5, 10, 15 and 20. step_frames must not be empty, since the test reads its front.
struct TimingCase {
    int move_delay;
    std::vector<int> step_frames;
};

// Shows the case in test reports.
void PrintTo(const TimingCase& c, std::ostream* os) {
    *os << "move_delay " << c.move_delay;
}

class StepTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(StepTiming, NothingShowsBeforeTheFirstStep) {
    const TimingCase& c = GetParam();
    start_test_game(2, 1);
    player[P1].move_delay = static_cast<std::uint8_t>(c.move_delay);
    player[P2].move_delay = static_cast<std::uint8_t>(c.move_delay);
    std::vector<int> moved_in;
    for (int frame = 1; frame <= 20; ++frame) {
        // A change of length marks a step only while the snake is still growing. The cases take
        // six steps at most, and start_grown_snake shows that a snake grows to 10 from the start.
        const int before = player[P1].length;
        ASSERT_FALSE(play_frame(2));
        if (player[P1].length != before) {
            moved_in.push_back(frame);
        }
        // A snake is not drawn on its start cell, so until the first step the map holds no tile of
        // either player.
        if (frame < c.step_frames.front()) {
            EXPECT_EQ(count_player_tiles(P1) + count_player_tiles(P2), 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(moved_in, c.step_frames);
    // Both snakes have the same delay and head away from each other: four steps put player 1 at 54
    // and player 2 at 26.
    const int steps = static_cast<int>(c.step_frames.size());
    EXPECT_EQ(player[P1].x, P1_START_X + steps);
    EXPECT_EQ(player[P2].x, P2_START_X - steps);
    EXPECT_EQ(player[P2].length, steps);
}

INSTANTIATE_TEST_SUITE_P(Rules, StepTiming,
                         ::testing::Values(TimingCase{4, {5, 10, 15, 20}},
                                           TimingCase{3, {4, 8, 12, 16, 20}},
                                           TimingCase{2, {3, 6, 9, 12, 15, 18}}));

// Player 1 steps right from (77, 30) to (78, 30) in frame 5 and meets the border in frame 10.
void start_blocked_at_border() {
    // On return frame 10 is over and the next step is due in frame 15. Callers set energy or
    // double strength afterwards, so their values first change in frame 11.
    start_test_game(2, 1);
    place_snake(P1, 77, START_Y, HEADING_RIGHT);
    ASSERT_EQ(run_frames(2, 10), 10);
    ASSERT_EQ(player[P1].blocked_by, TILE_TYPE_WALL);
}

class StoppedEnergy : public ::testing::TestWithParam<int> {};

// A stopped snake loses one energy point per frame. Energy 4 shows 3, 2, 1, 0 and -1 in frames 11
// to 15, so the game ends after five frames, not when the energy reaches 0.
TEST_P(StoppedEnergy, GameEndsAfterTheFrameThatReachesMinusOne) {
    const int energy = GetParam();
    start_blocked_at_border();
    player[P1].energy = energy;
    // The limit is well above the expected count, so a game that ends too late gives a wrong
    // number here instead of being cut off at the right one.
    const int frames = run_frames(2, energy + 10);
    EXPECT_EQ(frames, energy + 1);
    EXPECT_EQ(player[P1].energy, -1);
    // The last frame ran to its end: player 2 still stepped, the bar shows no full segment.
    const int last_frame = 10 + frames;
    // Player 2's last step proves that the final frame ran to its end only if a step is due in
    // that frame, hence the check on the multiple of 5.
    ASSERT_EQ(last_frame % 5, 0);
    EXPECT_EQ(player[P2].length, last_frame / 5);
    EXPECT_EQ(full_bar_segments(P1), 0);
    EXPECT_EQ(get_tile_type(PLAYER_STATUS_X_OFFSET[P1] + BAR_SEGMENTS + 1, BAR_ROW),
              TILE_TYPE_BAR_RIGHT);
    // Energy -1 draws no head: the tile of energy 0 stays.
    EXPECT_EQ(get_tile_type(78, START_Y), TILE_TYPE_PLAYER[P1]);
}

// Each value ends the game in a step frame: 4 in frame 15, 9 in frame 20 and 29 in frame 40. A new
// value must also leave a remainder of 4 when divided by 5.
INSTANTIATE_TEST_SUITE_P(Rules, StoppedEnergy, ::testing::Values(4, 9, 29));

TEST(Energy, StoppedHeadPulsesThroughItsCycle) {
    start_blocked_at_border();
    // The frame takes its point before it draws the head, so 17 makes the first tile seen that of
    // energy 16.
    player[P1].energy = 17;
    // The tile depends on the energy modulo 8: 6 and 7 show the small head, 2 and 3 the big one,
    // the rest the normal one. Energy 15 leaves 7 and shows small; energy 10 leaves 2 and shows
    // big.
    const int P = TILE_TYPE_PLAYER[P1];
    const int S = TILE_TYPE_PLAYER_SMALL[P1];
    const int B = TILE_TYPE_PLAYER_BIG[P1];
    // Energy 16 down to 1, one frame each.
    const int expected[16] = {P, S, S, P, P, B, B, P, P, S, S, P, P, B, B, P};
    for (int k = 0; k < 16; ++k) {
        ASSERT_FALSE(play_frame(2));
        EXPECT_EQ(player[P1].energy, 16 - k);
        EXPECT_EQ(get_tile_type(78, START_Y), expected[k]) << "energy " << 16 - k;
    }
}

// energy is the value before the first frame, expected the value after the given number of frames.
struct RegenCase {
    int energy;
    int frames;
    int expected;
};

// Shows the case in test reports.
void PrintTo(const RegenCase& c, std::ostream* os) {
    *os << "energy " << c.energy << " for " << c.frames << " frames";
}

class Regeneration : public ::testing::TestWithParam<RegenCase> {};

TEST_P(Regeneration, MovingSnakeGainsAPointEveryFourthFrame) {
    const RegenCase& c = GetParam();
    start_test_game(1, 1);
    player[P1].energy = c.energy;
    ASSERT_EQ(run_frames(1, c.frames), c.frames);
    EXPECT_EQ(player[P1].energy, c.expected);
}

// Three frames give nothing and the fourth gives one point, so 40 frames give ten. The gain stops
// at 600: from 598, twelve frames would give three points, but only two are added.
INSTANTIATE_TEST_SUITE_P(Rules, Regeneration,
                         ::testing::Values(RegenCase{300, 3, 300}, RegenCase{300, 4, 301},
                                           RegenCase{300, 40, 310}, RegenCase{598, 12, 600},
                                           RegenCase{600, 20, 600}));

// Segment k is full when the energy is above 30 * k: 30 fills none, 31 fills the first, 540 fills
// 17 and 541 fills 18. The right end is separate: it is still plain at 599 and full at 600.
struct BarCase {
    int energy;
    int full;
    bool right_full;
};

// Shows the case in test reports.
void PrintTo(const BarCase& c, std::ostream* os) {
    *os << "energy " << c.energy;
}

class EnergyBar : public ::testing::TestWithParam<BarCase> {};

TEST_P(EnergyBar, ShowsFullSegmentsFromTheLeft) {
    const BarCase& c = GetParam();
    for (int i = P1; i <= P2; ++i) {
        // The fresh state for each player removes the bar drawn in the pass before. The bar is
        // then drawn by a direct call, with no frame run, so the energy is exactly that of the
        // case.
        reset_game_state();
        setupLevel(player, 1);
        player[i].energy = c.energy;
        draw_energy_bar(i);
        const int x = PLAYER_STATUS_X_OFFSET[i];
        EXPECT_EQ(get_tile_type(x, BAR_ROW), TILE_TYPE_BAR_LEFT);
        for (int k = 1; k <= BAR_SEGMENTS; ++k) {
            EXPECT_EQ(get_tile_type(x + k, BAR_ROW),
                      k <= c.full ? TILE_TYPE_BAR_FULL : TILE_TYPE_BAR_EMPTY)
                << "player " << i + 1 << " segment " << k;
        }
        EXPECT_EQ(get_tile_type(x + BAR_SEGMENTS + 1, BAR_ROW),
                  c.right_full ? TILE_TYPE_BAR_RIGHT_FULL : TILE_TYPE_BAR_RIGHT);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, EnergyBar,
                         ::testing::Values(BarCase{300, 9, false}, BarCase{600, 18, true},
                                           BarCase{599, 18, false}, BarCase{541, 18, false},
                                           BarCase{540, 17, false}, BarCase{31, 1, false},
                                           BarCase{30, 0, false}, BarCase{-1, 0, false}));

// x, y and heading are the state before the only step; the end fields and blocked_by are what that
// step must leave. blocked_by is TILE_TYPE_EMPTY when the snake moved, even if its turn was
// refused.
struct TurnCase {
    const char* name;
    int i;
    int x, y;
    std::uint8_t heading;
    int key;
    int end_x, end_y;
    std::uint8_t end_heading;
    int blocked_by;
};

class Turns : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turns, KeyTakenAtTheFirstStep) {
    const TurnCase& c = GetParam();
    start_test_game(2, 1, {{1, c.key}});
    place_snake(c.i, c.x, c.y, c.heading);
    // Five frames hold exactly one step, which takes the key queued in frame 1.
    ASSERT_EQ(run_frames(2, 5), 5);
    const snake_type& snake = player[c.i];
    EXPECT_EQ(snake.x, c.end_x);
    EXPECT_EQ(snake.y, c.end_y);
    EXPECT_EQ(snake.direction, c.end_heading);
    // A refused turn must be dropped from next_direction as well, or the snake could still make it
    // at a later step.
    EXPECT_EQ(snake.next_direction, c.end_heading);
    EXPECT_EQ(snake.blocked_by, c.blocked_by);
}

// Rows grow downwards, and the outermost free cells are columns 1 and 78 and rows 5 and 58. From
// (50, 5) the up key aims at the wall in row 4, so the snake steps straight on to (51, 5). From
// (78, 5) the cell ahead is wall too, so it stays and blocked_by records the wall. A key for the
// opposite direction is ignored and the snake goes straight on.
INSTANTIATE_TEST_SUITE_P(
    Rules, Turns,
    ::testing::Values(
        TurnCase{"P1Turns", P1, 50, 30, HEADING_RIGHT, KEY_UP, 50, 29, HEADING_UP, TILE_TYPE_EMPTY},
        TurnCase{"P2Turns", P2, 30, 30, HEADING_LEFT, KEY_S, 30, 31, HEADING_DOWN, TILE_TYPE_EMPTY},
        TurnCase{"P1ReverseRight", P1, 50, 30, HEADING_RIGHT, KEY_LEFT, 51, 30, HEADING_RIGHT,
                 TILE_TYPE_EMPTY},
        TurnCase{"P1ReverseUp", P1, 50, 30, HEADING_UP, KEY_DOWN, 50, 29, HEADING_UP,
                 TILE_TYPE_EMPTY},
        TurnCase{"P2ReverseLeft", P2, 30, 30, HEADING_LEFT, KEY_D, 29, 30, HEADING_LEFT,
                 TILE_TYPE_EMPTY},
        TurnCase{"P2ReverseDown", P2, 30, 40, HEADING_DOWN, KEY_W, 30, 41, HEADING_DOWN,
                 TILE_TYPE_EMPTY},
        TurnCase{"P1TurnIntoWallGoesStraight", P1, 50, 5, HEADING_RIGHT, KEY_UP, 51, 5,
                 HEADING_RIGHT, TILE_TYPE_EMPTY},
        TurnCase{"P2TurnIntoWallGoesStraight", P2, 30, 58, HEADING_LEFT, KEY_S, 29, 58,
                 HEADING_LEFT, TILE_TYPE_EMPTY},
        TurnCase{"P1BothBlocked", P1, 78, 5, HEADING_RIGHT, KEY_UP, 78, 5, HEADING_RIGHT,
                 TILE_TYPE_WALL},
        TurnCase{"P2BothBlocked", P2, 1, 58, HEADING_LEFT, KEY_S, 1, 58, HEADING_LEFT,
                 TILE_TYPE_WALL}),
    case_names::by_name);

// Both snakes aim at (41, 20) in frame 5. Player 1 moves first, so player 2 finds that cell taken
// by a snake tile and stays at 42.
TEST(Turns, PlayerOneTakesTheCellBothAimAt) {
    start_test_game(2, 1);
    place_snake(P1, 40, 20, HEADING_RIGHT);
    place_snake(P2, 42, 20, HEADING_LEFT);
    ASSERT_EQ(run_frames(2, 5), 5);
    EXPECT_EQ(player[P1].x, 41);
    EXPECT_EQ(player[P2].x, 42);
    EXPECT_EQ(player[P2].blocked_by, TILE_TYPE_PLAYER[P1]);
    EXPECT_EQ(get_tile_type(41, 20), TILE_TYPE_PLAYER[P1]);
}

// Player 2's turn aims at (41, 20), which player 1 entered earlier in the same frame. The turn is
// tested against the map as it is after player 1's move, so player 2 steps to (42, 21) and does
// not count as blocked.
TEST(Turns, PlayerTwoTurningIntoTheTakenCellGoesStraightOn) {
    start_test_game(2, 1, {{1, KEY_W}});
    place_snake(P1, 40, 20, HEADING_RIGHT);
    place_snake(P2, 41, 21, HEADING_RIGHT);
    ASSERT_EQ(run_frames(2, 5), 5);
    EXPECT_EQ(player[P1].x, 41);
    EXPECT_EQ(player[P1].y, 20);
    EXPECT_EQ(player[P2].x, 42);
    EXPECT_EQ(player[P2].y, 21);
    EXPECT_EQ(player[P2].direction, HEADING_RIGHT);
    EXPECT_EQ(player[P2].blocked_by, TILE_TYPE_EMPTY);
}

struct TargetKeyCase {
    int i;
    int key;
    int target;
    int expected;
};

// Shows the case in test reports.
void PrintTo(const TargetKeyCase& c, std::ostream* os) {
    *os << "player " << c.i + 1 << " key " << c.key << " at " << c.target;
}

class TargetKeys : public ::testing::TestWithParam<TargetKeyCase> {};

// The target length stays within 1 and 199: a key that would pass a bound leaves it unchanged. The
// other player's target is checked too, so that a key cannot act on both snakes.
TEST_P(TargetKeys, ChangeTheTargetWithinItsBounds) {
    const TargetKeyCase& c = GetParam();
    start_test_game(2, 1, {{1, c.key}});
    player[c.i].target_length = c.target;
    ASSERT_EQ(run_frames(2, 5), 5);
    EXPECT_EQ(player[c.i].target_length, c.expected);
    EXPECT_EQ(player[1 - c.i].target_length, START_TARGET_LENGTH);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TargetKeys,
    ::testing::Values(TargetKeyCase{P1, KEY_KP_PLUS, 10, 11},
                      TargetKeyCase{P1, KEY_KP_PLUS, 199, 199},
                      TargetKeyCase{P1, KEY_KP_MINUS, 10, 9}, TargetKeyCase{P1, KEY_KP_MINUS, 1, 1},
                      TargetKeyCase{P2, KEY_3, 10, 11}, TargetKeyCase{P2, KEY_3, 199, 199},
                      TargetKeyCase{P2, KEY_2, 10, 9}, TargetKeyCase{P2, KEY_2, 1, 1}));

struct TrimCase {
    const char* name;
    bool stopped;
    int target;
    std::vector<int> lengths;  // after each of the next four step attempts
};

class Trim : public ::testing::TestWithParam<TrimCase> {};

// Each attempt removes at most two cells from the tail, and a move adds one at the head. A moving
// snake thus shrinks from 10 by one per step, while a stopped one goes to 8 and then 6. Growth
// needs a move: with target 12 the moving snake reaches 12 in two steps and the stopped one stays
// at 10.
TEST_P(Trim, LengthFollowsTheTargetStepByStep) {
    const TrimCase& c = GetParam();
    start_grown_snake();
    if (c.stopped) {
        // The head is at 60, so this wall stops the step of frame 55 and all later ones.
        set_tile(61, START_Y, TILE_TYPE_WALL);
    }
    player[P1].target_length = c.target;
    std::vector<int> lengths;
    for (int k = 0; k < 4; ++k) {
        // start_grown_snake leaves the next step five frames away, so each round of five frames
        // ends with exactly one attempt.
        ASSERT_EQ(run_frames(1, 5), 5);
        lengths.push_back(player[P1].length);
        EXPECT_EQ(count_player_tiles(P1), player[P1].length);
    }
    EXPECT_EQ(lengths, c.lengths);
}

INSTANTIATE_TEST_SUITE_P(Rules, Trim,
                         ::testing::Values(TrimCase{"MovingShorter", false, 6, {9, 8, 7, 6}},
                                           TrimCase{"StoppedShorter", true, 6, {8, 6, 6, 6}},
                                           TrimCase{"MovingLonger", false, 12, {11, 12, 12, 12}},
                                           TrimCase{"StoppedLonger", true, 12, {10, 10, 10, 10}}),
                         case_names::by_name);

struct DoubleStrengthKeyCase {
    int i;
    int key;
    int start;
    int after_15_frames;
};

// Shows the case in test reports.
void PrintTo(const DoubleStrengthKeyCase& c, std::ostream* os) {
    *os << "player " << c.i + 1 << " key " << c.key << " from " << c.start;
}

class DoubleStrengthKeys : public ::testing::TestWithParam<DoubleStrengthKeyCase> {};

// The counter falls before the step takes its key, and it does not fall below 0. From 500, fifteen
// falls and three keys give 500 + 3000 - 15 = 3485. From 0 the first key comes in frame 5, so only
// frames 6 to 15 count down: 3000 - 10 = 2990. Player 2's key of frame 15 sets 1000 after that
// frame's fall, so exactly 1000 is left.
TEST_P(DoubleStrengthKeys, ThreeKeysAtThreeSteps) {
    const DoubleStrengthKeyCase& c = GetParam();
    start_test_game(2, 1, {{1, c.key}, {1, c.key}, {1, c.key}});
    player[c.i].double_strength = c.start;
    ASSERT_EQ(run_frames(2, 15), 15);
    EXPECT_EQ(player[c.i].double_strength, c.after_15_frames);
    EXPECT_EQ(player[1 - c.i].double_strength, 0);
}

// Keypad 9 adds 1000 to what is left; key 1 sets 1000. The counter falls by one every frame.
INSTANTIATE_TEST_SUITE_P(Rules, DoubleStrengthKeys,
                         ::testing::Values(DoubleStrengthKeyCase{P1, KEY_KP9, 500, 3485},
                                           DoubleStrengthKeyCase{P1, KEY_KP9, 0, 2990},
                                           DoubleStrengthKeyCase{P2, KEY_1, 2500, 1000},
                                           DoubleStrengthKeyCase{P2, KEY_1, 0, 1000}));

TEST(DoubleStrength, WholeBodyBlinksAndEndsOnTheBodyTile) {
    start_grown_snake();
    player[P1].double_strength = 4;
    const int DS = TILE_TYPE_DOUBLE_STRENGTH[P1];
    const int P = TILE_TYPE_PLAYER[P1];
    // An odd counter shows the double strength tile, an even one the body tile.
    const int expected[5] = {DS, P, DS, P, P};  // counter 3, 2, 1, 0, then none
    for (int k = 0; k < 5; ++k) {
        ASSERT_FALSE(play_frame(1));
        // The last round is frame 55, a step: the snake has reached its target length, so it gains
        // a head, loses a tail cell and still covers ten cells.
        EXPECT_EQ(count_tiles(expected[k]), 10) << "frame " << 51 + k;
        EXPECT_EQ(count_player_tiles(P1), 10);
    }
    EXPECT_EQ(player[P1].double_strength, 0);
}

TEST(DoubleStrength, StoppedSnakeKeepsItsEnergyAndBlinksOverThePulse) {
    start_blocked_at_border();
    player[P1].double_strength = 5;
    player[P1].energy = 98;  // a pulse would show the swollen head
    const int DS = TILE_TYPE_DOUBLE_STRENGTH[P1];
    const int P = TILE_TYPE_PLAYER[P1];
    // Energy 98 leaves 2 modulo 8, which would be the big head, so either tile expected here shows
    // that the blink replaces the pulse.
    const int expected[5] = {P, DS, P, DS, P};  // counter 4 down to 0
    for (int k = 0; k < 5; ++k) {
        ASSERT_FALSE(play_frame(2));
        EXPECT_EQ(get_tile_type(78, START_Y), expected[k]) << "frame " << 11 + k;
        EXPECT_EQ(player[P1].energy, 98);
    }
    // The frame that brought the counter to 0 still cost no energy; the loss begins again with the
    // next frame, from 98 to 97.
    ASSERT_FALSE(play_frame(2));
    EXPECT_EQ(player[P1].energy, 97);
}

struct FunctionKeyCase {
    const char* name;
    int level;
    std::vector<int> keys;
    int level_after;
    int restart;
};

class FunctionKeys : public ::testing::TestWithParam<FunctionKeyCase> {};

// All keys arrive in frame 1, long before the first step is due, yet the game ends in that frame:
// function keys are handled every frame and not at steps.
TEST_P(FunctionKeys, EndTheGameInTheirFrame) {
    const FunctionKeyCase& c = GetParam();
    std::vector<ScriptedKey> keys;
    for (const int k : c.keys) {
        keys.push_back({1, k});
    }
    start_test_game(2, c.level, keys);
    EXPECT_EQ(run_frames(2, 10), 1);
    EXPECT_EQ(game_level, c.level_after);
    EXPECT_EQ(game_restart, c.restart);
}

// F5 lowers the level but not below 1, F6 raises it but not above 9, and from level 0 both lead to
// 1. Every key of the frame counts even though the first one already ends the game: two F6 take
// level 3 to 5, and F10 with F6 sets the restart flag and raises the level.
INSTANTIATE_TEST_SUITE_P(Rules, FunctionKeys,
                         ::testing::Values(FunctionKeyCase{"F5OnLevel1", 1, {KEY_F5}, 1, 0},
                                           FunctionKeyCase{"F5OnLevel0", 0, {KEY_F5}, 1, 0},
                                           FunctionKeyCase{"F5OnLevel5", 5, {KEY_F5}, 4, 0},
                                           FunctionKeyCase{"F6OnLevel0", 0, {KEY_F6}, 1, 0},
                                           FunctionKeyCase{"F6OnLevel9", 9, {KEY_F6}, 9, 0},
                                           FunctionKeyCase{"TwoF6", 3, {KEY_F6, KEY_F6}, 5, 0},
                                           FunctionKeyCase{"F10", 5, {KEY_F10}, 5, 1},
                                           FunctionKeyCase{
                                               "F10WithF6", 3, {KEY_F10, KEY_F6}, 4, 1}),
                         case_names::by_name);

TEST(FunctionKeys, FrameThatEndsTheGameStillMovesBothSnakes) {
    // Frame 5 is chosen because both snakes are due to step in it. In an earlier frame nothing
    // would move, and the test would show nothing.
    start_test_game(2, 1, {{5, KEY_F10}});
    EXPECT_EQ(run_frames(2, 10), 5);
    EXPECT_EQ(player[P1].x, P1_START_X + 1);
    EXPECT_EQ(player[P2].x, P2_START_X - 1);
    EXPECT_EQ(count_player_tiles(P1), 1);
    EXPECT_EQ(count_player_tiles(P2), 1);
}

TEST(OnePlayerGame, PlayerTwoIsLeftAlone) {
    start_test_game(1, 1, {{1, KEY_W}});
    snake_type untouched;
    // Bytes are copied rather than assigning the struct, because an assignment need not copy
    // padding, which memcmp would then compare.
    std::memcpy(&untouched, &player[P2], sizeof untouched);
    ASSERT_EQ(run_frames(1, 20), 20);
    EXPECT_EQ(std::memcmp(&untouched, &player[P2], sizeof untouched), 0);
    // The W key was queued for player 2 and must still be waiting: a one player game does not read
    // that queue.
    EXPECT_EQ(character_available(QUEUE_PLAYER_2), 1);
    EXPECT_EQ(get_tile_type(PLAYER_STATUS_X_OFFSET[P1], LABEL_ROW), TILE_LETTER_A + ('Q' - 'A'));
    for (int x = PLAYER_STATUS_X_OFFSET[P2]; x <= PLAYER_STATUS_X_OFFSET[P2] + BAR_SEGMENTS + 1;
         ++x) {
        EXPECT_EQ(get_tile_type(x, LABEL_ROW), TILE_TYPE_EMPTY);
        EXPECT_EQ(get_tile_type(x, BAR_ROW), TILE_TYPE_EMPTY);
    }
}

// The head restore after a stop.

TEST(HeadRestore, HeadThatIsStillBodyGetsTheBodyTileBack) {
    start_grown_snake();
    set_tile(61, START_Y, TILE_TYPE_WALL);
    ASSERT_EQ(run_frames(1, 5), 5);  // blocked in frame 55
    // Frames 56 to 60 take the energy to 14, 13, 12, 11 and 10, and 10 shows the big head.
    player[P1].energy = 15;          // frame 60's pulse shows the swollen head
    script_keys({{1, KEY_UP}});      // taken at the step of frame 60
    ASSERT_EQ(run_frames(1, 5), 5);
    ASSERT_EQ(player[P1].y, START_Y - 1);
    // The step has moved the head away, but the old cell keeps its pulse tile until the next frame
    // restores it.
    ASSERT_EQ(get_tile_type(60, START_Y), TILE_TYPE_PLAYER_BIG[P1]);
    ASSERT_FALSE(play_frame(1));
    EXPECT_EQ(get_tile_type(60, START_Y), TILE_TYPE_PLAYER[P1]);
    // -1 in both fields means that no cell is waiting to be restored.
    EXPECT_EQ(player[P1].restore_x, -1);
    EXPECT_EQ(player[P1].restore_y, -1);
}

// A snake blocked before it has any segment pulses on its start cell; when it turns away the
// cell must become floor, not a body segment of no snake.
TEST(HeadRestore, PulsingHeadWithoutBodyBecomesFloor) {
    // The snake is blocked in frame 5, and the key of frame 6 waits for the step of frame 10,
    // which gives the head frames 6 to 10 to pulse on its start cell.
    start_test_game(1, 1, {{6, KEY_UP}});
    place_snake(P1, 78, START_Y, HEADING_RIGHT);
    ASSERT_EQ(run_frames(1, 10), 10);
    ASSERT_EQ(player[P1].y, START_Y - 1);
    ASSERT_TRUE(is_player_tile(P1, get_tile_type(78, START_Y)));
    ASSERT_FALSE(play_frame(1));
    EXPECT_EQ(get_tile_type(78, START_Y), TILE_TYPE_EMPTY);
    EXPECT_EQ(count_player_tiles(P1), player[P1].length);
}

// The two hooks change the set-up at different moments, so one test body covers every way the old
// head cell can be used again. Both are called without a null check, so each case must name a
// function.
struct TrimmedHeadCase {
    const char* name;
    void (*before_frames)();  // after the game has started
    void (*after_move)();     // after frame 15, the step that moves on and trims the old head
    int tile;                 // what (41, 30) shows after frame 16
};

class TrimmedHeadRestore : public ::testing::TestWithParam<TrimmedHeadCase> {};

// Target length 1: player 1 steps to (41, 30) in frame 5, meets a wall in frame 10, turns up in
// frame 15, which trims (41, 30) away; the restore of frame 16 must leave that cell as it is.
TEST_P(TrimmedHeadRestore, LeavesTheCellAsItIs) {
    const TrimmedHeadCase& c = GetParam();
    // The key comes after the blocked attempt of frame 10. One queued earlier would be taken at
    // that attempt, and the snake would turn five frames too soon.
    start_test_game(2, 1, {{11, KEY_UP}});
    place_snake(P1, 40, START_Y, HEADING_RIGHT);
    player[P1].target_length = 1;
    set_tile(42, START_Y, TILE_TYPE_WALL);
    c.before_frames();
    ASSERT_EQ(run_frames(2, 15), 15);
    ASSERT_EQ(player[P1].y, START_Y - 1);
    c.after_move();
    ASSERT_FALSE(play_frame(2));
    EXPECT_EQ(get_tile_type(41, START_Y), c.tile);
    // With target length 1 the head in row 29 is the whole snake, so a second tile would mean that
    // the restore put a segment back on the old cell.
    EXPECT_EQ(count_player_tiles(P1), 1);
}

void nothing() {}

// Player 2 comes up from below, is blocked by player 1 in frame 10 and takes the cell in 15.
void player_two_below() {
    // Player 2 reaches (41, 31) in frame 5 and waits below player 1. In frame 15 player 1 moves
    // and trims first, so (41, 30) is already free when player 2 steps in the same frame.
    place_snake(P2, 41, START_Y + 2, HEADING_UP);
}

void pill_on_the_old_head() {
    // This runs between frames 15 and 16, when the cell is trimmed but not yet handled by the
    // restore. The record, the count and the tile are all set, as for a pill that has come up
    // there.
    pill[0] = {41, START_Y, PILL_HEALTH, PILL_LIFE};
    pill_num = 1;
    set_tile(41, START_Y, pill_font_map[PILL_HEALTH]);
}

// In each case (41, 30) ends up with different contents: empty floor, the other snake's body or a
// pill. A restore that drew a body tile or cleared the cell without looking would fail at least
// one of them.
INSTANTIATE_TEST_SUITE_P(
    Rules, TrimmedHeadRestore,
    ::testing::Values(
        TrimmedHeadCase{"Floor", nothing, nothing, TILE_TYPE_EMPTY},
        TrimmedHeadCase{"OtherSnakeMovedIn", player_two_below, nothing, TILE_TYPE_PLAYER[P2]},
        TrimmedHeadCase{"PillCameUp", nothing, pill_on_the_old_head, pill_font_map[PILL_HEALTH]}),
    case_names::by_name);

}  // namespace
