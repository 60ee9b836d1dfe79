// The game's generator.
#include "rules/rand.h"

std::uint32_t next_rand = RAND_START;

namespace {

constexpr std::uint32_t RAND_MULTIPLIER = 0x43FD43FD;
constexpr std::uint32_t RAND_INCREMENT = 0xC39EC3;
constexpr std::uint32_t RAND_MASK = 0xFFFFFF;

}  // namespace

int rand_num() {
    // The 32-bit product may wrap without changing the result, since the mask keeps only the low
    // 24 bits.
    next_rand = (next_rand * RAND_MULTIPLIER + RAND_INCREMENT) & RAND_MASK;
    return static_cast<int>(next_rand);
}
