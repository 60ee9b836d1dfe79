// Player record and level layouts: the two snakes' records and the ten arenas they play in.
#pragma once

#include <cstdint>

inline constexpr int BODY_SLOTS = 200;
inline constexpr int PLAYER_COUNT = 2;
inline constexpr int LEVEL_COUNT = 9;  // levels 1..9 have layouts; any other number is bare

// Headings, as stored in direction and next_direction.
inline constexpr std::uint8_t HEADING_UP = 0;
inline constexpr std::uint8_t HEADING_DOWN = 1;
inline constexpr std::uint8_t HEADING_LEFT = 2;
inline constexpr std::uint8_t HEADING_RIGHT = 3;
inline constexpr int HEADING_COUNT = 4;

// What each heading means on the map: the step of one cell it takes, and the heading that
// reverses it.
struct heading_rule {
    int dx, dy;
    std::uint8_t opposite;
};
inline constexpr heading_rule HEADINGS[HEADING_COUNT] = {
    {0, -1, HEADING_DOWN},
    {0, 1, HEADING_UP},
    {-1, 0, HEADING_RIGHT},
    {1, 0, HEADING_LEFT},
};

// A row left out of the table would read as a step of 0 with up as its opposite.
consteval bool headings_are_whole() {
    for (int h = 0; h < HEADING_COUNT; ++h) {
        const heading_rule& r = HEADINGS[h];
        const heading_rule& back = HEADINGS[r.opposite];
        if ((r.dx == 0) == (r.dy == 0) || back.opposite != h || back.dx != -r.dx ||
            back.dy != -r.dy) {
            return false;
        }
    }
    return true;
}
static_assert(headings_are_whole());

// First and last rows and columns of the playing field inside the border walls.
inline constexpr int FIELD_LEFT = 1;
inline constexpr int FIELD_RIGHT = 78;
inline constexpr int FIELD_TOP = 5;
inline constexpr int FIELD_BOTTOM = 58;
inline constexpr int BORDER_TOP_ROW = 4;

// Values every game starts with.
inline constexpr std::int32_t START_TARGET_LENGTH = 10;
inline constexpr std::int32_t START_ENERGY = 300;
inline constexpr std::uint8_t START_MOVE_DELAY = 4;

// Bounds that keys and pills clamp the record's values to.
inline constexpr std::int32_t MIN_TARGET_LENGTH = 1;
inline constexpr std::int32_t MAX_TARGET_LENGTH = 199;
inline constexpr std::int32_t MAX_ENERGY = 600;
inline constexpr int MIN_MOVE_DELAY = 2;
inline constexpr int MAX_MOVE_DELAY = 4;

struct body_cell {
    std::int32_t x;
    std::int32_t y;
};

// Everything the game knows of one snake. The body is a ring: the snake's segments are the
// length slots just before head (modulo BODY_SLOTS), the newest one being the head cell.
struct snake_type {
    std::int32_t head;
    std::int32_t target_length;
    std::int32_t length;
    std::uint8_t direction;
    std::uint8_t next_direction;
    std::uint8_t blocked_by;  // TILE_TYPE_EMPTY after a step that moved, else the obstacle hit
    std::int32_t double_strength;
    std::int32_t restore_x;
    std::int32_t restore_y;
    std::int32_t x;
    std::int32_t y;
    std::int32_t next_x;
    std::int32_t next_y;
    std::int32_t energy;
    std::uint8_t move_delay;
    std::uint8_t move_timer;
    std::int32_t regen_timer;
    body_cell body[BODY_SLOTS];
};

extern snake_type player[PLAYER_COUNT];

// Anchor cells of the four letters of level 9.
extern const signed char xp[4];
extern const signed char yp[4];

// Clears both maps to floor, draws the border and the walls of level (1..9), puts both snakes
// on the level's start cells and headings (kept as they are for any other level number),
// resets the rest of both records and empties the pill list. players points at two records.
void setupLevel(snake_type* players, int level);
