// A first check that the library links and the state resets.
#include <gtest/gtest.h>

#include "level.h"
#include "test_support.h"
#include "tiles.h"

TEST(Smoke, LevelOneHasItsBorder) {
    reset_game_state();
    setupLevel(player, 1);
    EXPECT_EQ(count_tiles(TILE_TYPE_WALL), 268);
}
