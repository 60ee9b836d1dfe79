// The events the rules report in a frame: a pill of each kind eaten, a snake stopped, energy
// running low and running out, a game starting and a level change by F5 or F6. No audio here.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "flow/events.h"
#include "rules/game_events.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/tiles.h"
#include "test_support.h"

bool operator==(const GameEvent& a, const GameEvent& b) {
    return a.player == b.player && a.kind == b.kind && a.detail == b.detail;
}

std::ostream& operator<<(std::ostream& os, const GameEvent& e) {
    constexpr const char* KIND_NAMES[] = {"pill eaten",       "snake stopped", "energy low",
                                          "energy exhausted", "game started",  "level changed"};
    return os << "{player " << int{e.player} << ", " << KIND_NAMES[static_cast<int>(e.kind)] << ", "
              << e.detail << "}";
}

namespace {

using case_names::PrintTo;

constexpr int P1 = 0;
constexpr int P2 = 1;
constexpr int NONE = GAME_EVENT_NO_PLAYER;
constexpr int START_Y = 30;  // level 1's start row; player 1 starts at (50, 30) heading right

using Kind = GameEventKind;

// Puts a pill of type on cell (x, y).
void put_pill(int x, int y, int type) {
    pill[pill_num] = {x, y, type, PILL_LIFE};
    set_tile(x, y, pill_font_map[type]);
    ++pill_num;
}

struct EventCase {
    const char* name;
    int players;
    void (*arrange)();  // runs after the game has started on level 1
    std::vector<ScriptedKey> keys;
    int frames;  // frames run, unless the game ends before
    std::vector<GameEvent> expected;
};

class FrameEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(FrameEvents, AreReportedInOrder) {
    const EventCase& c = GetParam();
    start_test_game(c.players, 1, c.keys);
    take_game_events();  // the game's start is a case of its own
    c.arrange();
    std::vector<GameEvent> reported;
    for (int frame = 0; frame < c.frames; ++frame) {
        process_event();
        const bool ended = play_frame_rules(c.players);
        const GameEventList list = take_game_events();
        reported.insert(reported.end(), list.events, list.events + list.count);
        if (ended) {
            break;
        }
    }
    EXPECT_EQ(reported, c.expected);
}

// Player 1 steps from (50, 30) onto (51, 30) in frame 5 and onto (52, 30) in frame 10.
template <int TYPE>
void pill_ahead() {
    put_pill(52, START_Y, TYPE);
}

// Player 1 at (77, 30) heading right steps onto (78, 30) in frame 5; the border stops it in
// frame 10, from when it loses a point a frame.
template <int ENERGY, int DOUBLE_STRENGTH = 0>
void facing_border() {
    place_snake(P1, 77, START_Y, HEADING_RIGHT);
    player[P1].energy = ENERGY;
    player[P1].double_strength = DOUBLE_STRENGTH;
}

void nothing() {}

std::vector<EventCase> event_cases() {
    std::vector<EventCase> cases = {
        {"LongerPill", 1, pill_ahead<PILL_LONGER>, {}, 12, {{P1, Kind::pill_eaten, PILL_LONGER}}},
        {"SlowerPill", 1, pill_ahead<PILL_SLOWER>, {}, 12, {{P1, Kind::pill_eaten, PILL_SLOWER}}},
        {"FasterPill", 1, pill_ahead<PILL_FASTER>, {}, 12, {{P1, Kind::pill_eaten, PILL_FASTER}}},
        {"DoubleStrengthPill",
         1,
         pill_ahead<PILL_DOUBLE_STRENGTH>,
         {},
         12,
         {{P1, Kind::pill_eaten, PILL_DOUBLE_STRENGTH}}},
        {"HealthPill", 1, pill_ahead<PILL_HEALTH>, {}, 12, {{P1, Kind::pill_eaten, PILL_HEALTH}}},
        {"SurprisePill",
         1,
         pill_ahead<PILL_SURPRISE>,
         {},
         12,
         {{P1, Kind::pill_eaten, PILL_SURPRISE}}},
        {"FurtherLongerPill", 1, pill_ahead<7>, {}, 12, {{P1, Kind::pill_eaten, 7}}},
        {"TwoPillsOnOneCellOldestFirst",
         1,
         [] {
             put_pill(52, START_Y, PILL_HEALTH);
             put_pill(52, START_Y, PILL_SLOWER);
         },
         {},
         12,
         {{P1, Kind::pill_eaten, PILL_HEALTH}, {P1, Kind::pill_eaten, PILL_SLOWER}}},
        {"PillNotReachedReportsNothing", 1, pill_ahead<PILL_LONGER>, {}, 9, {}},
        {"MovingSnakeReportsNothing", 2, nothing, {}, 60, {}},
        {"StoppedByTheBorderOnceWhileItStays",
         1,
         facing_border<300>,
         {},
         60,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}}},
        {"StoppedByTheOtherSnake",
         1,
         [] { set_tile(52, START_Y, TILE_TYPE_PLAYER[P2]); },
         {},
         30,
         {{P1, Kind::snake_stopped, TILE_TYPE_PLAYER[P2]}}},
        {"PlayerTwoStopped",
         2,
         [] { place_snake(P2, 2, START_Y, HEADING_LEFT); },
         {},
         30,
         {{P2, Kind::snake_stopped, TILE_TYPE_WALL}}},
        // Stopped at (78, 6) in frame 10, up onto (78, 5) and stopped by row 4 in frame 25.
        {"StoppedAgainAfterMovingOn",
         1,
         [] { place_snake(P1, 77, 6, HEADING_RIGHT); },
         {{20, KEY_UP}},
         40,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}, {P1, Kind::snake_stopped, TILE_TYPE_WALL}}},
        // Stopped from frame 10 at 122, the energy is 119 after frame 13.
        {"EnergyCrossingTheWarningLevel",
         1,
         facing_border<ENERGY_LOW_LEVEL + 2>,
         {},
         60,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}, {P1, Kind::energy_low, ENERGY_LOW_LEVEL - 1}}},
        {"EnergyAlreadyBelowTheWarningLevel",
         1,
         facing_border<ENERGY_LOW_LEVEL - 20>,
         {},
         60,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}}},
        {"EnergyExhaustedEndsTheGame",
         1,
         facing_border<5>,
         {},
         60,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}, {P1, Kind::energy_exhausted, 0}}},
        {"DoubleStrengthKeepsTheEnergy",
         1,
         facing_border<ENERGY_LOW_LEVEL, 1000>,
         {},
         60,
         {{P1, Kind::snake_stopped, TILE_TYPE_WALL}}},
        {"F5", 1, nothing, {{3, KEY_F5}}, 10, {{NONE, Kind::level_changed, -1}}},
        {"F6", 2, nothing, {{3, KEY_F6}}, 10, {{NONE, Kind::level_changed, 1}}},
        {"F10ReportsNothing", 1, nothing, {{3, KEY_F10}}, 10, {}},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rules, FrameEvents, ::testing::ValuesIn(event_cases()),
                         case_names::by_name);

TEST(GameStartEvent, NamesThePlayerCount) {
    for (const int players : {1, 2}) {
        reset_game_state();
        game_level = 1;
        start_game(players);
        const GameEventList list = take_game_events();
        ASSERT_EQ(list.count, 1);
        EXPECT_EQ(list.events[0],
                  (GameEvent{NONE, Kind::game_started, static_cast<short>(players)}));
    }
}

TEST(GameEventList, KeepsTheFirstEventsWhenFullAndIsEmptyAfterATake) {
    reset_game_state();
    for (int k = 0; k < GAME_EVENT_SLOTS + 3; ++k) {
        report_game_event(P1, Kind::pill_eaten, k);
    }
    const GameEventList full = take_game_events();
    ASSERT_EQ(full.count, GAME_EVENT_SLOTS);
    for (int k = 0; k < GAME_EVENT_SLOTS; ++k) {
        EXPECT_EQ(full.events[k].detail, k);
    }
    EXPECT_EQ(take_game_events().count, 0);
}

}  // namespace
