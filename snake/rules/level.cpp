// Player record and level layouts.
#include "rules/level.h"

#include "rules/pill_slots.h"
#include "rules/tiles.h"

// Holds both snakes' records and builds an arena from constant tables. setupLevel clears the map,
// draws the border, then looks the level up in LEVELS for its wall runs and start cells; level 9
// takes its walls from the letter pictures instead. The records are reset last, because
// reset_record copies the heading that the layout has just set. Walls go straight into the tile
// map through set_tile.
snake_type player[PLAYER_COUNT];

const signed char xp[4] = {15, 30, 43, 57};
const signed char yp[4] = {18, 23, 28, 33};

namespace {

// A straight run of wall cells from (x1, y1) to (x2, y2), both included.
struct WallRun {
    int x1, y1, x2, y2;
};

struct StartState {
    int x, y;
    std::uint8_t direction;
};

struct LevelLayout {
    StartState start[PLAYER_COUNT];
    const WallRun* walls;
    int wall_count;
};

constexpr WallRun LEVEL_2_WALLS[] = {{20, 30, 59, 30}};
constexpr WallRun LEVEL_3_WALLS[] = {{20, 19, 20, 45}, {60, 19, 60, 45}};
// Each run grows out of a border wall: they begin or end at row 5, row 58, column 1 and column 78,
// the outermost field cells.
constexpr WallRun LEVEL_4_WALLS[] = {
    {20, 5, 20, 33}, {60, 30, 60, 58}, {1, 44, 37, 44}, {42, 19, 78, 19}};
// A box with open corners: the top run starts at column 23 of row 17, while the left run starts at
// row 19 of column 21. Both snakes start inside it.
constexpr WallRun LEVEL_5_WALLS[] = {
    {21, 19, 21, 45}, {59, 19, 59, 45}, {23, 17, 57, 17}, {23, 47, 57, 47}};
// The middle column has three-row gaps, such as rows 26 to 28 and 36 to 38. The snakes start on
// rows 36 and 28 heading for the column, so each has a gap straight ahead.
constexpr WallRun LEVEL_6_WALLS[] = {
    {39, 9, 39, 15},  {39, 19, 39, 25}, {39, 29, 39, 35}, {39, 39, 39, 45},
    {39, 49, 39, 55}, {19, 12, 59, 12}, {19, 32, 59, 32}, {19, 52, 59, 52},
};
constexpr WallRun LEVEL_7_WALLS[] = {
    {36, 10, 42, 10}, {36, 15, 42, 15}, {36, 20, 42, 20}, {36, 25, 42, 25}, {36, 30, 42, 30},
    {36, 35, 42, 35}, {36, 40, 42, 40}, {36, 45, 42, 45}, {36, 50, 42, 50}, {36, 55, 42, 55},
    {10, 24, 10, 39}, {15, 24, 15, 39}, {20, 24, 20, 39}, {25, 24, 25, 39}, {53, 24, 53, 39},
    {58, 24, 58, 39}, {63, 24, 63, 39}, {68, 24, 68, 39},
};
// A closed-sided box whose top and bottom each leave columns 37 to 44 open. The snakes start
// outside it, at columns 10 and 70.
constexpr WallRun LEVEL_8_WALLS[] = {
    {15, 14, 36, 14}, {45, 14, 65, 14}, {15, 51, 36, 51},
    {45, 51, 65, 51}, {15, 14, 15, 51}, {65, 14, 65, 51},
};

template <int N>
constexpr LevelLayout layout(StartState p1, StartState p2, const WallRun (&walls)[N]) {
    // N is deduced from the array, so a run added to a wall list is counted without another edit.
    return {{p1, p2}, walls, N};
}

// Levels 1..9 at index 0..8. Level 1 and level 9 draw no wall runs here (level 9 is lettering).
constexpr LevelLayout LEVELS[LEVEL_COUNT] = {
    {{{50, 30, HEADING_RIGHT}, {30, 30, HEADING_LEFT}}, nullptr, 0},
    layout({60, 18, HEADING_LEFT}, {20, 43, HEADING_RIGHT}, LEVEL_2_WALLS),
    layout({50, 32, HEADING_UP}, {30, 32, HEADING_DOWN}, LEVEL_3_WALLS),
    layout({60, 16, HEADING_LEFT}, {20, 47, HEADING_RIGHT}, LEVEL_4_WALLS),
    layout({50, 32, HEADING_UP}, {30, 32, HEADING_DOWN}, LEVEL_5_WALLS),
    layout({50, 36, HEADING_LEFT}, {30, 28, HEADING_RIGHT}, LEVEL_6_WALLS),
    layout({50, 32, HEADING_LEFT}, {30, 33, HEADING_RIGHT}, LEVEL_7_WALLS),
    layout({10, 31, HEADING_UP}, {70, 33, HEADING_DOWN}, LEVEL_8_WALLS),
    {{{75, 10, HEADING_DOWN}, {5, 54, HEADING_UP}}, nullptr, 0},
};

// Level 9 spells KIPO. Each letter is a picture of wall cells ('#'), drawn with its top-left
// corner at its anchor cell moved down by row_offset; each stays inside the box of its letter.
struct Letter {
    int row_offset;
    // Must not exceed the strings given: the first letter fills only 9 of the 10 picture slots,
    // and the last one stays null.
    int rows;
    const char* picture[10];
};

// clang-format off
constexpr Letter KIPO[4] = {
    {0, 9, {"#....#",
            "#...#.",
            "#..#..",
            "#.#...",
            "##....",
            "#.#...",
            "#..#..",
            "#...#.",
            "#....#"}},
    {0, 10, {"#######",
             "...#...",
             "...#...",
             "...#...",
             "...#...",
             "...#...",
             "...#...",
             "...#...",
             "...#...",
             "#######"}},
    {0, 10, {"######.",
             "#.....#",
             "#.....#",
             "#.....#",
             "######.",
             "#......",
             "#......",
             "#......",
             "#......",
             "#......"}},
    {1, 10, {".#######.",
             "#.......#",
             "#.......#",
             "#.......#",
             "#.......#",
             "#.......#",
             "#.......#",
             "#.......#",
             "#.......#",
             ".#######."}},
};
// clang-format on

void draw_wall_run(const WallRun& run) {
    // Both pairs must ascend, since a run with x2 below x1 or y2 below y1 draws nothing. {20, 30,
    // 59, 30} sets 40 cells on row 30.
    for (int x = run.x1; x <= run.x2; ++x) {
        for (int y = run.y1; y <= run.y2; ++y) {
            set_tile(x, y, TILE_TYPE_WALL);
        }
    }
}

void draw_letter(const Letter& letter, int anchor_x, int anchor_y) {
    for (int row = 0; row < letter.rows; ++row) {
        for (int column = 0; letter.picture[row][column] != '\0'; ++column) {
            if (letter.picture[row][column] == '#') {
                // The last letter's top row starts with '.', so its first wall cell is column 1:
                // anchor (57, 33) with offset 1 gives (58, 34).
                set_tile(anchor_x + column, anchor_y + letter.row_offset + row, TILE_TYPE_WALL);
            }
        }
    }
}

void reset_record(snake_type& snake) {
    snake.head = 0;
    snake.move_delay = START_MOVE_DELAY;
    snake.move_timer = 0;
    snake.target_length = START_TARGET_LENGTH;
    // A length of 0 empties the body ring, so the old cells in body need no clearing.
    snake.length = 0;
    snake.energy = START_ENERGY;
    snake.blocked_by = TILE_TYPE_EMPTY;
    snake.double_strength = 0;
    snake.regen_timer = 0;
    // Needs direction to be final already; otherwise the snake would start with a turn left over
    // from the previous level.
    snake.next_direction = snake.direction;
    // -1 is no map column or row, so it cannot be mistaken for a real cell.
    snake.restore_x = -1;
    snake.restore_y = -1;
}

}  // namespace

void setupLevel(snake_type* players, int level) {
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            set_tile(x, y, TILE_TYPE_EMPTY);
        }
    }
    // The four border runs share their corner cells, which are simply set twice. Rows 0 to 3 lie
    // above the border and stay floor.
    draw_wall_run({0, BORDER_TOP_ROW, MAP_WIDTH - 1, BORDER_TOP_ROW});
    draw_wall_run({0, MAP_HEIGHT - 1, MAP_WIDTH - 1, MAP_HEIGHT - 1});
    draw_wall_run({0, BORDER_TOP_ROW, 0, MAP_HEIGHT - 1});
    draw_wall_run({MAP_WIDTH - 1, BORDER_TOP_ROW, MAP_WIDTH - 1, MAP_HEIGHT - 1});

    // Taken as unsigned, a negative level counts as one above 9.
    const unsigned index = static_cast<unsigned>(level) - 1U;
    // Level 0 fails here too, as 0 - 1 wraps to the largest unsigned value, so LEVELS is indexed
    // only with 0 to 8.
    if (index < LEVEL_COUNT) {
        const LevelLayout& layout = LEVELS[index];
        for (int k = 0; k < layout.wall_count; ++k) {
            draw_wall_run(layout.walls[k]);
        }
        if (level == LEVEL_COUNT) {
            for (int k = 0; k < 4; ++k) {
                draw_letter(KIPO[k], xp[k], yp[k]);
            }
        }
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            players[i].x = layout.start[i].x;
            players[i].y = layout.start[i].y;
            players[i].direction = layout.start[i].direction;
        }
    }
    // Runs for bare levels as well, where each snake keeps its old cell and heading but loses its
    // length, energy and timers.
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        reset_record(players[i]);
    }
    // Enough to drop the old pills: slots from pill_num on are not live, and their tiles went when
    // the map was cleared.
    pill_num = 0;
}
