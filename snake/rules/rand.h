// The game's generator: one linear congruential sequence of 24-bit numbers that spawns pills,
// chooses surprises and is drawn once per frame by the rules.
#pragma once

#include <cstdint>

// The generator's state: 0x50000 at program start, never reset.
extern std::uint32_t next_rand;
inline constexpr std::uint32_t RAND_START = 0x50000;

// Advances the generator and returns its new state, 0..16777215.
int rand_num();
