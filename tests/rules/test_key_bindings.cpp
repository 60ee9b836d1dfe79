// Tests of the key binding table's rule for physical keys, on a table with keys moved.
#include <gtest/gtest.h>

#include <string>

#include "case_names.h"
#include "rules/key_bindings.h"

namespace {

using case_names::PrintTo;

constexpr int KEY_I = 105;
constexpr int KEY_ESCAPE = 27;

// Player 1's up moved to I, down and left swapped; F10 where it always is.
constexpr KeyBinding REBOUND[] = {
    {QUEUE_PLAYER_1, KeyAction::up, KEY_UP, KEY_I},
    {QUEUE_PLAYER_1, KeyAction::down, KEY_DOWN, KEY_LEFT},
    {QUEUE_PLAYER_1, KeyAction::left, KEY_LEFT, KEY_DOWN},
    {QUEUE_OTHER, KeyAction::to_title, KEY_F10, KEY_F10},
};

struct PhysicalCase {
    const char* name;
    int physical;
    int game;
};

class PhysicalKey : public ::testing::TestWithParam<PhysicalCase> {};

TEST_P(PhysicalKey, FeedsTheGameKeyOfItsRow) {
    const PhysicalCase& c = GetParam();
    EXPECT_EQ(game_key_for_physical_in(REBOUND, c.physical), c.game);
}

INSTANTIATE_TEST_SUITE_P(
    Rebound, PhysicalKey,
    ::testing::Values(PhysicalCase{"MovedKeyFeedsItsAction", KEY_I, KEY_UP},
                      PhysicalCase{"FreedKeyEntersUnrouted", KEY_UP, KEY_UNKNOWN},
                      PhysicalCase{"SwappedKeysFeedEachOther", KEY_LEFT, KEY_DOWN},
                      PhysicalCase{"SwappedKeysFeedEachOtherBack", KEY_DOWN, KEY_LEFT},
                      PhysicalCase{"KeyInItsPlaceFeedsItself", KEY_F10, KEY_F10},
                      PhysicalCase{"UnboundKeyPassesUnchanged", KEY_ESCAPE, KEY_ESCAPE}),
    case_names::by_name);

}  // namespace
