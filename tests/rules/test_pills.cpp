// Pills: where and what they spawn from the generator, their life and blink, and eating them.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/tiles.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

constexpr int P1 = 0;

void start_empty_level(int level) {
    reset_game_state();
    setupLevel(player, level);
}

void add_pill(int x, int y, int type, int life) {
    pill[pill_num] = {x, y, type, life};
    ++pill_num;
    set_tile(x, y,
             (life <= PILL_BLINK_LIFE && (life & 1) != 0) ? TILE_TYPE_EMPTY : pill_font_map[type]);
}

class PillLattice : public ::testing::TestWithParam<int> {};

// With the draws in their order (x, then y, then type), every cell and type falls on a lattice
// that any other order of draws breaks. Each new pill is taken off again so spawning goes on.
TEST_P(PillLattice, CellsAndTypesFollowTheDrawOrder) {
    start_empty_level(GetParam());
    int level_map[MAP_CELLS];
    std::memcpy(level_map, arena, sizeof level_map);
    int spawned = 0;
    for (int frame = 0; frame < 300000; ++frame) {
        update_pills();
        if (pill_num == 0) {
            continue;
        }
        const pill_type p = pill[0];
        ASSERT_GE(p.x, 0);
        ASSERT_LT(p.x, MAP_WIDTH);
        ASSERT_GE(p.y, BORDER_TOP_ROW);
        ASSERT_LT(p.y, MAP_HEIGHT);
        EXPECT_EQ(level_map[p.x * MAP_HEIGHT + p.y], TILE_TYPE_EMPTY);
        EXPECT_EQ((p.y - 4) % 8, (5 * p.x + 3) % 8) << p.x << "," << p.y;
        EXPECT_EQ(p.type, (p.x + 2) % 8) << p.x << "," << p.y;
        EXPECT_EQ(get_tile_type(p.x, p.y), pill_font_map[p.type]);
        EXPECT_EQ(p.life, PILL_LIFE - 1);
        set_tile(p.x, p.y, TILE_TYPE_EMPTY);
        pill_num = 0;
        ++spawned;
    }
    EXPECT_GT(spawned, 500);
}

INSTANTIATE_TEST_SUITE_P(Pills, PillLattice, ::testing::Values(1, 7, 9));

struct SpawnRollCase {
    std::uint32_t draw;
    bool spawns;
};

// Shows the case in test reports.
void PrintTo(const SpawnRollCase& c, std::ostream* os) {
    *os << "draw " << c.draw;
}

class SpawnRoll : public ::testing::TestWithParam<SpawnRollCase> {};

TEST_P(SpawnRoll, SpawnsOnlyAtOrBelow65534) {
    const SpawnRollCase& c = GetParam();
    start_empty_level(1);
    const std::uint32_t before = rand_state_before(c.draw);
    next_rand = before;
    update_pills();
    EXPECT_EQ(pill_num, c.spawns ? 1 : 0);
    const int draws = draws_between(before, next_rand);
    if (c.spawns) {
        // The roll, two per try of a cell, and the type.
        EXPECT_GE(draws, 4);
        EXPECT_EQ(draws % 2, 0);
    } else {
        EXPECT_EQ(draws, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Pills, SpawnRoll,
                         ::testing::Values(SpawnRollCase{0, true}, SpawnRollCase{65534, true},
                                           SpawnRollCase{65535, false},
                                           SpawnRollCase{16777215, false}));

TEST(PillSpawn, NoDrawWhileFiveAreLive) {
    for (int live = 0; live <= PILL_SLOTS; ++live) {
        start_empty_level(1);
        for (int k = 0; k < live; ++k) {
            add_pill(10 + k, 10, PILL_LONGER, PILL_LIFE);
        }
        const std::uint32_t before = next_rand;
        update_pills();
        EXPECT_EQ(next_rand != before, live < PILL_SLOTS) << live << " live";
        EXPECT_LE(pill_num, PILL_SLOTS);
    }
}

// A pill spawned in frame 1 stands through frame 700, blinks from frame 701 starting with floor,
// and is gone in frame 1001; the pill behind it moves down and is aged in that same pass.
TEST(PillLife, StandsBlinksAndExpires) {
    start_empty_level(1);
    next_rand = rand_state_before(0);
    update_pills();
    ASSERT_EQ(pill_num, 1);
    const pill_type spawned = pill[0];
    const int letter = pill_font_map[spawned.type];
    ASSERT_EQ(get_tile_type(spawned.x, spawned.y), letter);
    add_pill(spawned.x == 10 ? 11 : 10, 10, PILL_HEALTH, PILL_LIFE);
    for (int frame = 2; frame <= 1000; ++frame) {
        update_pills();
        ASSERT_EQ(pill[0].x, spawned.x);
        ASSERT_EQ(pill[0].life, PILL_LIFE - frame);
        const int expected = frame <= 700 || frame % 2 == 0 ? letter : TILE_TYPE_EMPTY;
        ASSERT_EQ(get_tile_type(spawned.x, spawned.y), expected) << "frame " << frame;
    }
    const int live = pill_num;
    update_pills();
    EXPECT_EQ(get_tile_type(spawned.x, spawned.y), TILE_TYPE_EMPTY);
    EXPECT_EQ(pill_num, live - 1);
    EXPECT_EQ(pill[0].type, PILL_HEALTH);
    EXPECT_EQ(pill[0].life, 0);
}

enum class Field { target_length, move_delay, energy, double_strength };

std::int32_t& field_of(snake_type& snake, Field f, std::int32_t& delay) {
    switch (f) {
        case Field::target_length:
            return snake.target_length;
        case Field::energy:
            return snake.energy;
        case Field::double_strength:
            return snake.double_strength;
        case Field::move_delay:
            break;
    }
    return delay;
}

struct EffectCase {
    const char* name;
    int type;
    std::uint32_t draw;  // the next draw of the generator; only a surprise takes it
    Field field;
    std::int32_t before;
    std::int32_t after;
};

class PillEffect : public ::testing::TestWithParam<EffectCase> {};

// Player 1 eats the pill on its head cell; a second pill elsewhere stays and moves down.
TEST_P(PillEffect, ChangesTheEaterAndIsRemoved) {
    const EffectCase& c = GetParam();
    start_empty_level(1);
    place_snake(P1, 40, 30, HEADING_RIGHT);
    snake_type& snake = player[P1];
    std::int32_t delay = snake.move_delay;
    field_of(snake, c.field, delay) = c.before;
    snake.move_delay = static_cast<std::uint8_t>(delay);
    const snake_type untouched = snake;
    add_pill(40, 30, c.type, 500);
    add_pill(20, 20, PILL_HEALTH, 600);
    const std::uint32_t before = rand_state_before(c.draw);
    next_rand = before;
    eat_pills(P1);
    delay = snake.move_delay;
    EXPECT_EQ(field_of(snake, c.field, delay), c.after);
    field_of(snake, c.field, delay) = c.before;
    snake.move_delay = untouched.move_delay;
    EXPECT_EQ(std::memcmp(&snake, &untouched, sizeof snake), 0) << "another field changed";
    EXPECT_EQ(draws_between(before, next_rand), c.type == PILL_SURPRISE ? 1 : 0);
    ASSERT_EQ(pill_num, 1);
    EXPECT_EQ(pill[0].x, 20);
}

INSTANTIATE_TEST_SUITE_P(
    Pills, PillEffect,
    ::testing::Values(
        EffectCase{"Longer", PILL_LONGER, 0, Field::target_length, 10, 25},
        EffectCase{"LongerClamped", PILL_LONGER, 0, Field::target_length, 190, 199},
        EffectCase{"Type6Longer", 6, 0, Field::target_length, 10, 25},
        EffectCase{"Type7Longer", 7, 0, Field::target_length, 10, 25},
        EffectCase{"Slower", PILL_SLOWER, 0, Field::move_delay, 3, 4},
        EffectCase{"SlowerAt4", PILL_SLOWER, 0, Field::move_delay, 4, 4},
        EffectCase{"Faster", PILL_FASTER, 0, Field::move_delay, 3, 2},
        EffectCase{"FasterAt2", PILL_FASTER, 0, Field::move_delay, 2, 2},
        EffectCase{"DoubleStrength", PILL_DOUBLE_STRENGTH, 0, Field::double_strength, 0, 1000},
        EffectCase{"DoubleStrengthCut", PILL_DOUBLE_STRENGTH, 0, Field::double_strength, 2500,
                   1000},
        EffectCase{"Health", PILL_HEALTH, 0, Field::energy, 100, 220},
        EffectCase{"HealthClamped", PILL_HEALTH, 0, Field::energy, 550, 600},
        // Surprise outcomes: the draw modulo 6.
        EffectCase{"SurpriseLonger", PILL_SURPRISE, 6000, Field::target_length, 10, 85},
        EffectCase{"SurpriseLongerClamped", PILL_SURPRISE, 0, Field::target_length, 150, 199},
        EffectCase{"SurpriseHalf", PILL_SURPRISE, 6001, Field::target_length, 199, 99},
        EffectCase{"SurpriseHalfRaisedTo10", PILL_SURPRISE, 1, Field::target_length, 15, 10},
        EffectCase{"SurpriseHalfOf30", PILL_SURPRISE, 1, Field::target_length, 30, 15},
        EffectCase{"SurpriseFullEnergy", PILL_SURPRISE, 600002, Field::energy, 100, 600},
        EffectCase{"SurpriseFastest", PILL_SURPRISE, 600003, Field::move_delay, 4, 2},
        EffectCase{"SurpriseSlowest", PILL_SURPRISE, 16777210, Field::move_delay, 2, 4},
        EffectCase{"SurpriseNothing", PILL_SURPRISE, 5, Field::target_length, 10, 10}),
    case_names::by_name);

struct EatenBeforeTrimCase {
    const char* name;
    int target;
    int grow_frames;  // steps every 5 frames on level 1 from (50, 30) heading right
    int type;
    std::uint32_t draw;
    int target_after;
    int length_after;
};

class EatenBeforeTrim : public ::testing::TestWithParam<EatenBeforeTrimCase> {};

TEST_P(EatenBeforeTrim, TheSameStepTrimsToTheNewTarget) {
    const EatenBeforeTrimCase& c = GetParam();
    start_test_game(1, 1);
    player[P1].target_length = c.target;
    ASSERT_EQ(run_frames(1, c.grow_frames), c.grow_frames);
    ASSERT_EQ(player[P1].length, c.target);
    pill_num = 0;
    add_pill(player[P1].x + 1, player[P1].y, c.type, PILL_LIFE);
    ASSERT_EQ(run_frames(1, 4), 4);
    next_rand = rand_state_before(c.draw);
    ASSERT_EQ(run_frames(1, 1), 1);
    EXPECT_EQ(player[P1].target_length, c.target_after);
    EXPECT_EQ(player[P1].length, c.length_after);
}

INSTANTIATE_TEST_SUITE_P(
    Pills, EatenBeforeTrim,
    ::testing::Values(EatenBeforeTrimCase{"LongerSparesTheTail", 10, 50, PILL_LONGER, 0, 25, 11},
                      EatenBeforeTrimCase{"HalvingTrimsTwo", 20, 100, PILL_SURPRISE, 1, 10, 19}),
    case_names::by_name);

struct LateEatCase {
    const char* name;
    int life;
};

class LateEat : public ::testing::TestWithParam<LateEatCase> {};

// The players move before the pills age: a pill at life 0, or one whose cell shows floor in its
// blinking, is still eaten.
TEST_P(LateEat, BlinkingPillIsEatenByItsCell) {
    start_test_game(1, 1);
    ASSERT_EQ(run_frames(1, 4), 4);
    add_pill(51, 30, PILL_HEALTH, GetParam().life);
    const int energy = player[P1].energy;
    ASSERT_EQ(run_frames(1, 1), 1);
    EXPECT_EQ(player[P1].x, 51);
    EXPECT_EQ(player[P1].energy, energy + 120);
    EXPECT_EQ(pill_num, 0);
    EXPECT_EQ(get_tile_type(51, 30), TILE_TYPE_PLAYER[P1]);
}

INSTANTIATE_TEST_SUITE_P(Pills, LateEat,
                         ::testing::Values(LateEatCase{"LifeZero", 0},
                                           LateEatCase{"ShowingFloor", 1}),
                         case_names::by_name);

// A pill comes up on the floor-showing cell of an older blinking pill; the older one, aged
// after the spawn, overwrites the new letter; once it is gone the cell stays floor until the
// newer one blinks.
TEST(SharedCell, OlderBlinkHidesTheNewerPill) {
    start_empty_level(1);
    const std::uint32_t spawn_state = rand_state_before(0);
    next_rand = spawn_state;
    update_pills();
    ASSERT_EQ(pill_num, 1);
    const pill_type newer = pill[0];

    start_empty_level(1);
    const int older_type = newer.type == PILL_SLOWER ? PILL_FASTER : PILL_SLOWER;
    add_pill(newer.x, newer.y, older_type, 3);
    ASSERT_EQ(get_tile_type(newer.x, newer.y), TILE_TYPE_EMPTY);
    next_rand = spawn_state;
    update_pills();
    ASSERT_EQ(pill_num, 2);
    ASSERT_EQ(pill[1].x, newer.x);
    ASSERT_EQ(pill[1].y, newer.y);
    const int older_letter = pill_font_map[older_type];
    const int expected[4] = {older_letter, TILE_TYPE_EMPTY, older_letter, TILE_TYPE_EMPTY};
    EXPECT_EQ(get_tile_type(newer.x, newer.y), expected[0]);
    for (int frame = 2; frame <= 701; ++frame) {
        update_pills();
        ASSERT_EQ(get_tile_type(newer.x, newer.y),
                  frame <= 4 ? expected[frame - 1] : TILE_TYPE_EMPTY)
            << "frame " << frame;
    }
    update_pills();
    EXPECT_EQ(get_tile_type(newer.x, newer.y), pill_font_map[newer.type]);
}

// The older pill acts first: slower then faster leaves 3 from 4; the other order would leave 4.
TEST(SharedCell, SnakeEatsBothOlderFirst) {
    start_empty_level(1);
    place_snake(P1, 40, 30, HEADING_RIGHT);
    add_pill(40, 30, PILL_SLOWER, 200);
    add_pill(20, 20, PILL_HEALTH, 600);
    add_pill(40, 30, PILL_FASTER, 900);
    eat_pills(P1);
    EXPECT_EQ(player[P1].move_delay, 3);
    ASSERT_EQ(pill_num, 1);
    EXPECT_EQ(pill[0].x, 20);
}

}  // namespace
