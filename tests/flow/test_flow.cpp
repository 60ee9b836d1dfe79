// The game flow: the title screen, games one after another, the clearing animation and the way
// back to the title screen, all run from keys scripted per process_event call.
#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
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

constexpr int P1 = 0;
constexpr int P2 = 1;

// The process_event calls made so far by the flow under test.
unsigned long calls_since(unsigned long start) {
    return process_event_calls - start;
}

int letter(char c) {
    return c >= '0' && c <= '9' ? TILE_DIGIT_0 + (c - '0') : TILE_LETTER_A + (c - 'A');
}

bool title_text_shown() {
    return get_tile_type(27, 28) == letter('P') && get_tile_type(32, 28) == TILE_TYPE_EMPTY &&
           get_tile_type(33, 28) == letter('F') && get_tile_type(34, 28) == letter('1') &&
           get_tile_type(34, 29) == letter('2') && get_tile_type(21, 32) == letter('D') &&
           get_tile_type(37, 32) == TILE_COMMA && get_tile_type(38, 32) == TILE_TYPE_EMPTY &&
           get_tile_type(39, 32) == letter('P') && get_tile_type(58, 32) == letter('T');
}

struct TitleCase {
    const char* name;
    std::vector<ScriptedKey> keys;
    int players;
    unsigned long passes;
    int left_in_queue;  // the function key still waiting afterwards, or 0
    MatchKind kind = MatchKind::two_players;
};

class TitleScreen : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleScreen, TakesOneFunctionKeyAPassUntilF1ToF4) {
    const TitleCase& c = GetParam();
    reset_game_state();
    game_level = 5;
    game_restart = 1;
    const unsigned long start = process_event_calls;
    script_keys(c.keys, nullptr, 100);
    const GameChoice choice = choose_game();
    EXPECT_EQ(choice.players, c.players);
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(calls_since(start), c.passes);
    EXPECT_EQ(game_level, 0);
    EXPECT_EQ(game_restart, 0);
    EXPECT_EQ(next_rand, RAND_START);
    EXPECT_TRUE(title_text_shown());
    EXPECT_EQ(count_tiles(TILE_TYPE_WALL), 268);  // level 1: the border alone
    for (int i = P1; i <= P2; ++i) {
        EXPECT_EQ(player[i].length, 0);
        EXPECT_EQ(count_tiles(TILE_TYPE_PLAYER[i]), 0);
    }
    if (c.left_in_queue == 0) {
        EXPECT_EQ(character_available(QUEUE_OTHER), 0);
    } else {
        ASSERT_EQ(character_available(QUEUE_OTHER), 1);
        EXPECT_EQ(get_character(QUEUE_OTHER), c.left_in_queue);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, TitleScreen,
    ::testing::Values(
        TitleCase{"F1", {{1, KEY_F1}}, 1, 1, 0}, TitleCase{"F2", {{3, KEY_F2}}, 2, 3, 0},
        TitleCase{"OtherKeysChangeNothing",
                  {{1, KEY_F5}, {2, KEY_F10}, {3, KEY_UP}, {3, KEY_W}, {3, KEY_KP9}, {4, KEY_F2}},
                  2,
                  4,
                  0},
        TitleCase{"OneKeyAPass", {{1, KEY_F6}, {1, KEY_F1}}, 1, 2, 0},
        TitleCase{"F1BeforeF2", {{1, KEY_F1}, {1, KEY_F2}}, 1, 1, KEY_F2},
        TitleCase{"F3AgainstTheComputer", {{2, KEY_F3}}, 2, 2, 0, MatchKind::against_computer},
        TitleCase{"F4TheComputerOnBothSides",
                  {{1, KEY_F4}, {1, KEY_F1}},
                  2,
                  1,
                  KEY_F1,
                  MatchKind::computer_only},
        // The help holds the title screen within its pass; the F1 that closes it starts nothing.
        TitleCase{"HelpHeldWithinAPass", {{1, KEY_H}, {1, KEY_F1}, {2, KEY_F2}}, 2, 2, 0}),
    case_names::by_name);

// A network session's title screen plays no game with the computer: F3 and F4 are taken and do
// nothing there.
TEST(Flow, NetworkTitleTakesNoComputerGame) {
    reset_game_state();
    queue_key(KEY_F3);
    queue_key(KEY_F4);
    queue_key(KEY_F2);
    EXPECT_EQ(title_call_choice(), 0);
    EXPECT_EQ(title_call_choice(), 0);
    EXPECT_EQ(title_call_choice(), 2);
}

// Keys pressed on the title screen, for the players and a second F-key, are emptied out before
// the game: no snake turns or changes, and the only draws are each frame's spawn roll and F10.
TEST(Flow, TitleKeysNeverReachTheGame) {
    reset_game_state();
    const unsigned long start = process_event_calls;
    script_keys({{1, KEY_UP},
                 {1, KEY_KP_PLUS},
                 {1, KEY_W},
                 {1, KEY_1},
                 {2, KEY_F2},
                 {2, KEY_F1},
                 {8, KEY_F10}},
                nullptr, 100);
    const int players = title_screen();
    ASSERT_EQ(players, 2);
    play_games(players);
    EXPECT_EQ(calls_since(start), 8U);  // two title passes, six frames; none while clearing
    EXPECT_EQ(game_restart, 1);
    EXPECT_EQ(player[P1].direction, HEADING_RIGHT);
    EXPECT_EQ(player[P1].target_length, START_TARGET_LENGTH);
    EXPECT_EQ(player[P2].direction, HEADING_LEFT);
    EXPECT_EQ(player[P2].double_strength, 0);
    ASSERT_EQ(pill_num, 0);
    EXPECT_EQ(draws_between(RAND_START, next_rand), 6 + 1);
}

// What the flow shows at chosen calls of the level-0 scenario below.
struct LevelZeroSighting {
    int x[2], y[2];
    std::uint8_t heading[2];
    int level;
    int label_2;
    int old_start_cell;
};
LevelZeroSighting sighting;

void watch_level_zero(unsigned long call) {
    if (call == 2) {  // frame 1 of the first game: a short way to the border, little energy
        place_snake(P1, 76, 30, HEADING_RIGHT);
        player[P1].energy = 2;
    } else if (call == 23) {  // frame 1 of the second game
        for (int i = P1; i <= P2; ++i) {
            sighting.x[i] = player[i].x;
            sighting.y[i] = player[i].y;
            sighting.heading[i] = player[i].direction;
        }
        sighting.level = game_level;
        sighting.label_2 = get_tile_type(PLAYER_STATUS_X_OFFSET[P2], LABEL_ROW);
    } else if (call == 34) {  // after the second game's frame 11
        sighting.old_start_cell = get_tile_type(78, 30);
    }
}

// Player 1 reaches (78, 30) in frame 10, meets the border in frame 15 and runs out of energy in
// frame 21 (call 22). The next game follows at once, on level 0, with both snakes where their
// heads stood; player 1 faces the border, is blocked at once, and turns up in frame 10. Its
// start cell, pulsed on without a body, must then become floor.
TEST(Flow, LostGameOnLevelZeroKeepsTheHeads) {
    reset_game_state();
    sighting = {};
    script_keys({{1, KEY_F2}, {28, KEY_UP}, {35, KEY_F10}}, watch_level_zero, 100);
    const int players = title_screen();
    play_games(players);
    EXPECT_EQ(sighting.level, 0);
    EXPECT_EQ(sighting.x[P1], 78);
    EXPECT_EQ(sighting.y[P1], 30);
    EXPECT_EQ(sighting.heading[P1], HEADING_RIGHT);
    EXPECT_EQ(sighting.x[P2], 26);
    EXPECT_EQ(sighting.y[P2], 30);
    EXPECT_EQ(sighting.heading[P2], HEADING_LEFT);
    EXPECT_EQ(sighting.label_2, letter('B'));
    EXPECT_EQ(sighting.old_start_cell, TILE_TYPE_EMPTY);
    EXPECT_EQ(player[P1].x, 78);
    EXPECT_EQ(player[P1].y, 29);
    EXPECT_EQ(game_level, 0);
}

std::vector<int> levels_seen;

void watch_levels(unsigned long call) {
    if (call >= 2) {
        levels_seen.push_back(game_level);
    }
}

struct LevelWalkCase {
    const char* name;
    std::vector<ScriptedKey> keys;
    std::vector<int> levels;  // of the games played, one frame each
};

class LevelWalk : public ::testing::TestWithParam<LevelWalkCase> {};

TEST_P(LevelWalk, F5AndF6StayWithinOneToNine) {
    reset_game_state();
    levels_seen.clear();
    script_keys(GetParam().keys, watch_levels, 100);
    play_games(title_screen());
    EXPECT_EQ(levels_seen, GetParam().levels);
    EXPECT_EQ(game_restart, 1);
}

std::vector<ScriptedKey> f6_walk() {
    std::vector<ScriptedKey> keys = {{1, KEY_F1}};
    for (unsigned long call = 2; call <= 11; ++call) {
        keys.push_back({call, KEY_F6});
    }
    keys.push_back({12, KEY_F5});
    keys.push_back({13, KEY_F5});
    keys.push_back({14, KEY_F10});
    return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Flow, LevelWalk,
    ::testing::Values(
        LevelWalkCase{"UpToNineAndDown", f6_walk(), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 8, 7}},
        LevelWalkCase{
            "F5NeverBelowOne", {{1, KEY_F1}, {2, KEY_F5}, {3, KEY_F5}, {4, KEY_F10}}, {0, 1, 1}}),
    case_names::by_name);

TEST(Flow, AfterF10TheTitleScreenComesBackClean) {
    reset_game_state();
    script_keys({{1, KEY_F2}, {8, KEY_F10}, {9, KEY_F1}}, nullptr, 100);
    play_games(title_screen());
    ASSERT_EQ(count_tiles(TILE_TYPE_BAR_LEFT), 2);
    EXPECT_EQ(title_screen(), 1);
    EXPECT_TRUE(title_text_shown());
    for (const int tile : {TILE_TYPE_BAR_EMPTY, TILE_TYPE_BAR_FULL, TILE_TYPE_BAR_LEFT,
                           TILE_TYPE_BAR_RIGHT, TILE_TYPE_BAR_RIGHT_FULL}) {
        EXPECT_EQ(count_tiles(tile), 0) << "bar tile " << tile;
    }
    for (int x = 0; x < MAP_WIDTH; ++x) {
        EXPECT_EQ(get_tile_type(x, LABEL_ROW), TILE_TYPE_EMPTY) << "column " << x;
    }
    EXPECT_EQ(player[P1].x, 50);  // level 1's start cell again
}

struct ClearingCase {
    const char* name;
    int players;
    int head[2];
    int length[2];
    int cleared[2];  // slots head - 1, head - 2, ... cleared (modulo 200)
};

class Clearing : public ::testing::TestWithParam<ClearingCase> {};

// Every slot of the ring names a cell of its own, showing the player's tile.
TEST_P(Clearing, ClearsWholeFivesOfSlotsBackFromTheHead) {
    const ClearingCase& c = GetParam();
    reset_game_state();
    setupLevel(player, 1);
    for (int i = P1; i <= P2; ++i) {
        player[i].head = c.head[i];
        player[i].length = c.length[i];
        for (int s = 0; s < BODY_SLOTS; ++s) {
            player[i].body[s] = {1 + s % 78, 5 + 20 * i + s / 78};
            set_tile(player[i].body[s].x, player[i].body[s].y, TILE_TYPE_PLAYER[i]);
        }
    }
    clear_snakes(c.players);
    for (int i = P1; i <= P2; ++i) {
        for (int k = 1; k <= BODY_SLOTS; ++k) {
            const body_cell& cell = player[i].body[(c.head[i] - k + BODY_SLOTS) % BODY_SLOTS];
            EXPECT_EQ(get_tile_type(cell.x, cell.y),
                      k <= c.cleared[i] ? TILE_TYPE_EMPTY : TILE_TYPE_PLAYER[i])
                << "player " << i + 1 << ", slot head - " << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flow, Clearing,
    ::testing::Values(ClearingCase{"OnePlayerLeavesPlayerTwo", 1, {3, 3}, {7, 7}, {10, 0}},
                      ClearingCase{"TwoPlayers", 2, {3, 120}, {7, 12}, {10, 15}},
                      ClearingCase{"MultipleOfFive", 2, {100, 0}, {10, 5}, {10, 5}},
                      ClearingCase{"FourBehindTheTail", 1, {0, 0}, {1, 0}, {5, 0}},
                      ClearingCase{"Empty", 2, {50, 7}, {0, 0}, {0, 0}},
                      ClearingCase{"WholeRing", 2, {199, 1}, {199, 196}, {200, 200}}),
    case_names::by_name);

void close_on_second_title(unsigned long call) {
    if (call == 4) {  // the first pass of the title screen after the game and its clearing
        std::fprintf(stderr, title_text_shown() ? "title shown again\n" : "no title\n");
        push_window_close();
    }
}

// The whole flow returns only through the window's close, with status 1.
TEST(FlowDeathTest, ClosingTheWindowOnTheTitleScreenEndsWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reset_game_state();
            script_keys({{1, KEY_F1}, {3, KEY_F10}}, close_on_second_title, 100);
            run_game_flow();
        },
        ::testing::ExitedWithCode(1), "title shown again");
}

}  // namespace
