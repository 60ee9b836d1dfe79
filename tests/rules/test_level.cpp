// Tests of the player records and the level layouts that setupLevel lays out.
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>

#include "rules/level.h"
#include "rules/pills.h"
#include "rules/tiles.h"
#include "test_support.h"

namespace {

// A cell and a heading; direction is an index into HEADINGS, so it has to stay a valid index of
// that table.
struct Start {
    int x, y, direction;
};

// What one level must produce. A negative walls skips the exact count, while the other checks
// still run; start[0] belongs to player 1 and start[1] to player 2.
struct LevelCase {
    int level;
    int walls;
    Start start[2];
};

// Shows the case in test reports.
void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

constexpr LevelCase LEVEL_CASES[] = {
    {1, 268, {{50, 30, 3}, {30, 30, 2}}}, {2, 308, {{60, 18, 2}, {20, 43, 3}}},
    {3, 322, {{50, 32, 0}, {30, 32, 1}}}, {4, 400, {{60, 16, 2}, {20, 47, 3}}},
    {5, 392, {{50, 32, 0}, {30, 32, 1}}}, {6, 423, {{50, 36, 2}, {30, 28, 3}}},
    {7, 466, {{50, 32, 2}, {30, 33, 3}}}, {8, 426, {{10, 31, 0}, {70, 33, 1}}},
    {9, -1, {{75, 10, 1}, {5, 54, 0}}},  // level 9's count is its lettering's
};

class Level : public ::testing::TestWithParam<LevelCase> {};

// Lays the level out on a fresh state and checks it from three sides: tile totals, the fixed
// border cell by cell, and both start records against the map around them.
TEST_P(Level, HasItsWallsBorderAndStartStates) {
    const LevelCase& c = GetParam();
    reset_game_state();
    setupLevel(player, c.level);
    if (c.walls >= 0) {
        EXPECT_EQ(count_tiles(TILE_TYPE_WALL), c.walls);
    }
    // Each cell holds one tile value, so the two counts add up to MAP_CELLS only if no third kind
    // of tile is on the map. This also covers the level whose wall count is skipped.
    EXPECT_EQ(count_tiles(TILE_TYPE_WALL) + count_tiles(TILE_TYPE_EMPTY), MAP_CELLS)
        << "a tile other than wall and floor";
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            // Both maps are stored column by column, with cell (x, y) at x * MAP_HEIGHT + y. The
            // assertion stops at the first difference, so a bad map doesn't flood the report.
            ASSERT_EQ(background_tile_map[x * MAP_HEIGHT + y], arena[x * MAP_HEIGHT + y]);
            // Rows 4 and 59 are wall across the full width, and columns 0 and 79 from row 4 down.
            // Cells inside the border aren't judged here, because they differ from level to level.
            const bool border = y == 4 || y == 59 || ((x == 0 || x == 79) && y >= 4);
            if (border) {
                EXPECT_EQ(map_tile(x, y), TILE_TYPE_WALL) << x << "," << y;
            } else if (y < 4) {
                EXPECT_EQ(map_tile(x, y), TILE_TYPE_EMPTY) << "status line " << x << "," << y;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        const Start& s = c.start[i];
        EXPECT_EQ(player[i].x, s.x) << "player " << i + 1;
        EXPECT_EQ(player[i].y, s.y) << "player " << i + 1;
        EXPECT_EQ(player[i].direction, s.direction) << "player " << i + 1;
        EXPECT_EQ(player[i].next_direction, s.direction) << "player " << i + 1;
        EXPECT_EQ(map_tile(s.x, s.y), TILE_TYPE_EMPTY) << "start cell of player " << i + 1;
        // The first step must not run into a wall. On level 1, player 1 starts at (50, 30) with
        // direction 3, which is right, so (51, 30) has to be floor.
        EXPECT_EQ(map_tile(s.x + HEADINGS[s.direction].dx, s.y + HEADINGS[s.direction].dy),
                  TILE_TYPE_EMPTY)
            << "cell in front of player " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(OneToNine, Level, ::testing::ValuesIn(LEVEL_CASES),
                         [](const ::testing::TestParamInfo<LevelCase>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

TEST(LevelSix, CrossingWallsAreSingleCells) {
    reset_game_state();
    setupLevel(player, 6);
    for (int y = 9; y <= 55; ++y) {
        // Column 39 repeats every ten rows from row 9: seven of wall, then three open. Rows 9 to
        // 15 are wall and 16 to 18 open, and the last piece is rows 49 to 55.
        const bool piece = (y - 9) % 10 < 7;
        const bool crossing = y == 12 || y == 32 || y == 52;
        EXPECT_EQ(map_tile(39, y) == TILE_TYPE_WALL, piece || crossing) << "row " << y;
    }
}

// Levels without a layout: the bare border, and both snakes keep their cells and headings.
class BareLevel : public ::testing::TestWithParam<int> {};

// Level 7 is laid out first so that the second call has inner walls to clear and start values it
// must not bring back.
TEST_P(BareLevel, KeepsCellsAndHeadings) {
    reset_game_state();
    setupLevel(player, 7);
    const Start kept[2] = {{33, 44, 1}, {61, 9, 2}};
    for (int i = 0; i < 2; ++i) {
        player[i].x = kept[i].x;
        player[i].y = kept[i].y;
        player[i].direction = static_cast<std::uint8_t>(kept[i].direction);
        // For headings 0 to 3, 3 - direction never equals direction (1 gives 2, 2 gives 1), so a
        // pending turn that survived the call would show.
        player[i].next_direction = static_cast<std::uint8_t>(3 - kept[i].direction);
    }
    setupLevel(player, GetParam());
    // The border alone: two rows of 80 cells plus two columns of 54 between them, 160 + 108 = 268.
    EXPECT_EQ(count_tiles(TILE_TYPE_WALL), 268);
    EXPECT_EQ(count_tiles(TILE_TYPE_EMPTY), MAP_CELLS - 268);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(player[i].x, kept[i].x);
        EXPECT_EQ(player[i].y, kept[i].y);
        EXPECT_EQ(player[i].direction, kept[i].direction);
        EXPECT_EQ(player[i].next_direction, kept[i].direction) << "the pending turn is dropped";
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, BareLevel, ::testing::Values(0, 10, 255, -1, 1000));

// Level 1 has only the border for walls, and level 0 keeps cells and headings, so the second call
// must reproduce the same map and records. The byte comparison covers whole records, the body ring
// included.
TEST(LevelZero, AfterLevelOneChangesNothing) {
    reset_game_state();
    setupLevel(player, 1);
    int map_after_one[MAP_CELLS];
    std::memcpy(map_after_one, background_tile_map, sizeof map_after_one);
    snake_type records_after_one[2];
    std::memcpy(records_after_one, player, sizeof records_after_one);
    setupLevel(player, 0);
    EXPECT_EQ(std::memcmp(map_after_one, background_tile_map, sizeof map_after_one), 0);
    EXPECT_EQ(std::memcmp(records_after_one, player, sizeof records_after_one), 0);
}

// Every call resets both records in full, whatever a game left in them, and empties the pills.
class RecordReset : public ::testing::TestWithParam<int> {};

// Fills the records with values unlike the reset ones, so a field the reset skips is noticed.
// next_x, next_y and body[5] work the other way round: their marks must survive.
TEST_P(RecordReset, ResetsBothRecordsAndThePills) {
    reset_game_state();
    setupLevel(player, 1);
    for (snake_type& snake : player) {
        snake.head = 123;
        snake.target_length = 150;
        snake.length = 37;
        snake.direction = 2;
        snake.next_direction = 0;
        snake.blocked_by = 54;
        snake.double_strength = 200;
        snake.restore_x = 12;
        snake.restore_y = 34;
        snake.next_x = 41;
        snake.next_y = 42;
        snake.energy = -1;
        snake.move_delay = 2;
        snake.move_timer = 3;
        snake.regen_timer = 2;
        snake.body[5] = {17, 18};
    }
    pill_num = 3;
    // Two leftover tiles on cells that are floor in the tested levels; they vanish only if the map
    // is rebuilt, not merely if pill_num is cleared.
    set_tile(20, 20, 15);
    set_tile(21, 20, 43);

    setupLevel(player, GetParam());
    for (const snake_type& snake : player) {
        EXPECT_EQ(snake.head, 0);
        EXPECT_EQ(snake.target_length, 10);
        EXPECT_EQ(snake.length, 0);
        // On level 0 the heading stays 2, so next_direction must go from 0 to 2; on the levels
        // with a layout both take the start heading.
        EXPECT_EQ(snake.next_direction, snake.direction);
        EXPECT_EQ(snake.blocked_by, TILE_TYPE_EMPTY);
        EXPECT_EQ(snake.double_strength, 0);
        EXPECT_EQ(snake.restore_x, -1);
        EXPECT_EQ(snake.restore_y, -1);
        EXPECT_EQ(snake.energy, 300);
        EXPECT_EQ(snake.move_delay, 4);
        EXPECT_EQ(snake.move_timer, 0);
        EXPECT_EQ(snake.regen_timer, 0);
        // Not touched: the candidate cell and the body ring.
        EXPECT_EQ(snake.next_x, 41);
        EXPECT_EQ(snake.next_y, 42);
        EXPECT_EQ(snake.body[5].x, 17);
        EXPECT_EQ(snake.body[5].y, 18);
    }
    EXPECT_EQ(pill_num, 0);
    EXPECT_EQ(map_tile(20, 20), TILE_TYPE_EMPTY);
    EXPECT_EQ(map_tile(21, 20), TILE_TYPE_EMPTY);
}

INSTANTIATE_TEST_SUITE_P(Levels, RecordReset, ::testing::Values(0, 1, 8, 9));

// Level 9: the letters K, I, P and O, one in each box, and nothing else inside the border.
TEST(LevelNine, LettersLieInsideTheirBoxes) {
    // Bounds in map cells, all four inclusive.
    struct Box {
        int left, right, top, bottom;
    };
    constexpr Box BOXES[4] = {
        {15, 25, 18, 27}, {30, 39, 23, 33}, {43, 51, 28, 37}, {57, 67, 34, 43}};
    reset_game_state();
    setupLevel(player, 9);
    int in_box[4] = {};
    for (int x = 1; x <= 78; ++x) {
        for (int y = 5; y <= 58; ++y) {
            if (map_tile(x, y) != TILE_TYPE_WALL) {
                continue;
            }
            // Stays -1 when no box holds the cell. The boxes share no columns, so at most one can
            // match.
            int box = -1;
            for (int k = 0; k < 4; ++k) {
                const Box& b = BOXES[k];
                if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) {
                    box = k;
                }
            }
            if (box < 0) {
                ADD_FAILURE() << "wall outside every letter box at " << x << "," << y;
            } else {
                ++in_box[box];
            }
        }
    }
    for (int k = 0; k < 4; ++k) {
        // A floor on the wall count shows that a letter is there; its exact shape isn't checked.
        EXPECT_GE(in_box[k], 10) << "letter " << k << " is missing or too thin";
        EXPECT_EQ(xp[k], BOXES[k].left);
    }
    // The first three values equal the box tops, but the fourth is 33 where its box begins at row
    // 34, so the rows are compared with plain numbers instead of BOXES.
    EXPECT_EQ(yp[0], 18);
    EXPECT_EQ(yp[1], 23);
    EXPECT_EQ(yp[2], 28);
    EXPECT_EQ(yp[3], 33);
}

// Level 8: the cells a snake can reach from (x, y), walking over everything that is not wall.
struct Reach {
    bool cell[MAP_WIDTH][MAP_HEIGHT];
};

// Depth-first fill with its own stack, in the four directions of HEADINGS. The static arrays are
// shared between calls, so it must not run in two threads at once.
void flood_from(int x, int y, Reach& reach) {
    std::memset(&reach, 0, sizeof reach);
    static int stack_x[MAP_CELLS], stack_y[MAP_CELLS];
    int size = 0;
    stack_x[size] = x;
    stack_y[size++] = y;
    reach.cell[x][y] = true;
    while (size > 0) {
        --size;
        const int cx = stack_x[size], cy = stack_y[size];
        for (const heading_rule& heading : HEADINGS) {
            const int nx = cx + heading.dx, ny = cy + heading.dy;
            // The bounds tests come first, so neither reach.cell nor the map is read outside its
            // range.
            if (nx < 0 || nx >= MAP_WIDTH || ny < 0 || ny >= MAP_HEIGHT || reach.cell[nx][ny] ||
                get_tile_type(nx, ny) == TILE_TYPE_WALL) {
                continue;
            }
            // Marking a cell when it is pushed, not when it is popped, puts it on the stack at
            // most once; that is why MAP_CELLS entries are enough.
            reach.cell[nx][ny] = true;
            stack_x[size] = nx;
            stack_y[size++] = ny;
        }
    }
}

struct GapCase {
    bool close_top, close_bottom;
    bool inside_reached;
};

// Shows the case in test reports.
void PrintTo(const GapCase& c, std::ostream* os) {
    *os << "top gap " << (c.close_top ? "closed" : "open") << ", bottom gap "
        << (c.close_bottom ? "closed" : "open");
}

class LevelEight : public ::testing::TestWithParam<GapCase> {};

// Floods from each player's start cell with the gaps open or walled up, and expects the whole
// inside of the box to be reached, or none of it.
TEST_P(LevelEight, BoxIsEnteredOnlyThroughItsGaps) {
    const GapCase& c = GetParam();
    reset_game_state();
    setupLevel(player, 8);
    for (int x = 37; x <= 44; ++x) {
        // Each gap is checked to be open before it may be closed; otherwise a gap missing from the
        // layout would go unnoticed in the closed cases.
        ASSERT_EQ(map_tile(x, 14), TILE_TYPE_EMPTY) << "top gap";
        ASSERT_EQ(map_tile(x, 51), TILE_TYPE_EMPTY) << "bottom gap";
        if (c.close_top) {
            set_tile(x, 14, TILE_TYPE_WALL);
        }
        if (c.close_bottom) {
            set_tile(x, 51, TILE_TYPE_WALL);
        }
    }
    for (int i = 0; i < 2; ++i) {
        static Reach reach;
        flood_from(player[i].x, player[i].y, reach);
        for (int x = 16; x <= 64; ++x) {
            for (int y = 15; y <= 50; ++y) {
                ASSERT_EQ(reach.cell[x][y], c.inside_reached)
                    << "player " << i + 1 << " at " << x << "," << y;
            }
        }
        // Shows that the fill really spread, so an unreached inside means a sealed box and not a
        // snake walled in at its start.
        EXPECT_TRUE(reach.cell[5][10]) << "the outside is open to player " << i + 1;
    }
}

// One open gap is enough to reach the inside; only closing both seals it.
INSTANTIATE_TEST_SUITE_P(Gaps, LevelEight,
                         ::testing::Values(GapCase{false, false, true}, GapCase{true, false, true},
                                           GapCase{false, true, true}, GapCase{true, true, false}));

}  // namespace
