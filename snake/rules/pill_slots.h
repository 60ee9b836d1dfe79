// The pills on the map: their types, their tiles and the list of live ones, which the level's
// set-up empties and the pills' rules (pills.h) fill, age and eat.
#pragma once

#include <cstdint>

inline constexpr int PILL_SLOTS = 5;
inline constexpr std::int32_t PILL_LIFE = 1000;
inline constexpr std::int32_t PILL_BLINK_LIFE = 299;  // blinks from this life down

// Pill types; 6 and 7 are further longer pills.
inline constexpr int PILL_LONGER = 0;
inline constexpr int PILL_SLOWER = 1;
inline constexpr int PILL_FASTER = 2;
inline constexpr int PILL_DOUBLE_STRENGTH = 3;
inline constexpr int PILL_HEALTH = 4;
inline constexpr int PILL_SURPRISE = 5;
inline constexpr int PILL_TYPE_COUNT = 8;

// Whether a pill of type makes its eater longer.
constexpr bool is_longer_pill(int type) {
    return type == PILL_LONGER || type >= PILL_TYPE_COUNT - 2;
}

struct pill_type {
    std::int32_t x;
    std::int32_t y;
    std::int32_t type;
    std::int32_t life;
};

// Live pills are slots 0..pill_num-1, oldest first.
extern pill_type pill[PILL_SLOTS];
extern std::int32_t pill_num;

// The tile that shows each pill type.
extern const std::int32_t pill_font_map[PILL_TYPE_COUNT];
