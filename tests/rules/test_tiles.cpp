// Tests of the tile maps and of text written as tiles.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "rules/tiles.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

TEST(SetTile, WritesBothMapsAtTheCellOnly) {
    reset_game_state();
    struct Case {
        int x, y, tile;
    };
    // The four corners and a middle cell: a mix-up of x and y or of the column order shows here.
    const Case cases[] = {{0, 0, 54}, {79, 0, 10}, {0, 59, 63}, {79, 59, 35}, {37, 21, 50}};
    // Both maps are stored column by column, 60 cells to a column. Cell 37,21 is element 37 * 60 +
    // 21 = 2241; with x and y swapped it would be 1297.
    for (const Case& c : cases) {
        set_tile(c.x, c.y, c.tile);
        EXPECT_EQ(get_tile_type(c.x, c.y), c.tile) << c.x << "," << c.y;
        EXPECT_EQ(background_tile_map[c.x * 60 + c.y], c.tile);
        EXPECT_EQ(arena[c.x * 60 + c.y], c.tile);
    }
    // This holds only because the reset leaves tile 0 in all cells and none of the five tiles
    // written is 0.
    EXPECT_EQ(count_tiles(0), MAP_CELLS - 5) << "only the five cells written changed";
    // The assertion stops at the first difference, so one fault does not print a message for every
    // element after it.
    for (int i = 0; i < MAP_CELLS; ++i) {
        ASSERT_EQ(background_tile_map[i], arena[i]) << "maps differ at element " << i;
    }
}

struct PrintCase {
    const char* name;
    const char* text;
    int x;
    // The tile expected in each column from x on; F where the cell must keep its floor.
    std::vector<int> tiles;
};

// Tile numbers start at 0, so -1 cannot be mistaken for an expected tile.
constexpr int F = -1;  // a column that keeps what it held

class PrintString : public ::testing::TestWithParam<PrintCase> {};

TEST_P(PrintString, WritesTilesAndSkipsColumns) {
    const PrintCase& c = GetParam();
    constexpr int ROW = 28;
    reset_game_state();
    // A known tile in every cell lets the loops below tell a skipped column from a written one.
    fill_map(TILE_TYPE_EMPTY);
    print_string(c.text, c.x, ROW);
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            const int offset = x - c.x;
            // The offset is checked here before it is used as an index below; with an empty text
            // no cell passes, so the whole map must stay as filled.
            const bool in_text =
                y == ROW && offset >= 0 && offset < static_cast<int>(c.tiles.size());
            const int expected =
                in_text && c.tiles[offset] != F ? c.tiles[offset] : TILE_TYPE_EMPTY;
            EXPECT_EQ(map_tile(x, y), expected) << "cell " << x << "," << y;
        }
    }
}

// Digits are tiles 0 to 9, letters 10 to 35 and the signs 36 to 43. Anything else, a tab included,
// still takes up a column. "AMZ" at 77 ends in the last column, 79. The literal is split after
// \xFF because the B would otherwise be read as another hex digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintString,
    ::testing::Values(PrintCase{"TitleLine",
                                "PRESS\tF1 FOR 1 PLAYER\tGAME",
                                27,
                                {25, 27, 14, 28, 28, F,  15, 1,  F, 15, 24, 27, F,
                                 1,  F,  25, 21, 10, 34, 14, 27, F, 16, 10, 22, 14}},
                      PrintCase{"Digits", "0123456789", 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                      PrintCase{"LettersAtRightEdge", "AMZ", 77, {10, 22, 35}},
                      PrintCase{"Signs", "!,-./:;?", 3, {36, 37, 38, 39, 40, 41, 42, 43}},
                      PrintCase{"LowerCaseSkipsAColumn", "aZ", 0, {F, 35}},
                      PrintCase{"BytesWithoutATileSkip",
                                "#@(A)\x80\xFF"
                                "B~`",
                                40,
                                {F, F, F, 10, F, F, F, 11, F, F}},
                      PrintCase{"Empty", "", 10, {}}),
    case_names::by_name);

TEST(PrintStringTwice, SpaceKeepsWhatLiesUnderIt) {
    reset_game_state();
    fill_map(TILE_TYPE_EMPTY);
    print_string("AB", 10, 0);
    // The space leaves the A, tile 10, in column 10, and C, tile 12, replaces the B beside it.
    print_string(" C", 10, 0);
    EXPECT_EQ(map_tile(10, 0), 10);
    EXPECT_EQ(map_tile(11, 0), 12);
    EXPECT_EQ(get_tile_type(11, 0), 12) << "text reaches the rules' map too";
}

TEST(Obstacles, AreTheNineTilesThatStopASnake) {
    for (int tile = 0; tile < TILE_COUNT; ++tile) {
        // Six tiles from 45 to 50 and three from 52 to 54; 51 lies between them and does not stop
        // a snake.
        const bool stops = (tile >= 45 && tile <= 50) || tile == 52 || tile == 53 || tile == 54;
        EXPECT_EQ(is_obstacle(tile), stops) << "tile " << tile;
    }
}

}  // namespace
