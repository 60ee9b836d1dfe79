// Tests of the key queues, fed through real SDL events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <iterator>
#include <vector>

#include "flow/events.h"
#include "platform/program_keys.h"
#include "platform/sound.h"
#include "rules/keys.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "test_support.h"

namespace {

struct Route {
    int key;
    int queue;
};

// Shows the case in test reports.
void PrintTo(const Route& c, std::ostream* os) {
    *os << "key " << c.key << " to queue " << c.queue;
}

class KeyRouting : public ::testing::TestWithParam<Route> {};

TEST_P(KeyRouting, KeyDownGoesToItsQueueOnly) {
    const Route& route = GetParam();
    reset_game_state();
    press_keys({route.key});
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        const std::vector<int> wanted =
            q == route.queue ? std::vector<int>{route.key} : std::vector<int>{};
        EXPECT_EQ(take_all(q), wanted) << "queue " << q;
    }
}

// The SDL 1.2 key symbols, written as numbers: the routing is by value.
INSTANTIATE_TEST_SUITE_P(PlayerOne, KeyRouting,
                         ::testing::Values(Route{273, 0}, Route{274, 0}, Route{275, 0},
                                           Route{276, 0}, Route{265, 0}, Route{269, 0},
                                           Route{270, 0}));
INSTANTIATE_TEST_SUITE_P(PlayerTwo, KeyRouting,
                         ::testing::Values(Route{119, 1}, Route{97, 1}, Route{115, 1},
                                           Route{100, 1}, Route{49, 1}, Route{50, 1},
                                           Route{51, 1}));
// Function keys, keypad keys other than 9, minus and plus, the other digits and letters,
// Escape, Space, and the modifier keys (shifts, controls, alts).
INSTANTIATE_TEST_SUITE_P(
    Others, KeyRouting,
    ::testing::Values(Route{282, 2}, Route{283, 2}, Route{286, 2}, Route{287, 2}, Route{291, 2},
                      Route{256, 2}, Route{264, 2}, Route{266, 2}, Route{267, 2}, Route{268, 2},
                      Route{271, 2}, Route{272, 2}, Route{48, 2}, Route{52, 2}, Route{57, 2},
                      Route{27, 2}, Route{32, 2}, Route{98, 2}, Route{113, 2}, Route{122, 2},
                      Route{303, 2}, Route{304, 2}, Route{305, 2}, Route{306, 2}, Route{308, 2},
                      Route{277, 2}, Route{8, 2}, Route{13, 2}));

TEST(KeyQueue, HoldsThreeKeysInOrderAndDropsTheFourth) {
    reset_game_state();
    press_keys({KEY_UP, KEY_LEFT, KEY_DOWN, KEY_RIGHT});
    press_keys({KEY_KP9});
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), (std::vector<int>{KEY_UP, KEY_LEFT, KEY_DOWN}));
    press_keys({KEY_RIGHT});
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), (std::vector<int>{KEY_RIGHT})) << "room again once read";
}

TEST(KeyQueue, FullQueueLeavesTheOthersUntouched) {
    reset_game_state();
    press_keys({KEY_W, KEY_A, KEY_S, KEY_D, KEY_1, KEY_F5, KEY_UP});
    EXPECT_EQ(take_all(QUEUE_PLAYER_2), (std::vector<int>{KEY_W, KEY_A, KEY_S}));
    EXPECT_EQ(take_all(QUEUE_OTHER), (std::vector<int>{KEY_F5}));
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), (std::vector<int>{KEY_UP}));
}

TEST(KeyQueue, SlotsWrapAroundAfterSlotThree) {
    reset_game_state();
    // Eleven keys, two at a time with reads between, walk the slots round almost three times.
    const int keys[] = {KEY_UP,      KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_KP9,  KEY_KP_MINUS,
                        KEY_KP_PLUS, KEY_UP,   KEY_LEFT, KEY_DOWN,  KEY_RIGHT};
    int written = 0;
    while (written < static_cast<int>(std::size(keys))) {
        std::vector<int> batch;
        for (int k = 0; k < 2 && written < static_cast<int>(std::size(keys)); ++k, ++written) {
            push_key_down(keys[written]);
            batch.push_back(keys[written]);
        }
        process_event();
        EXPECT_EQ(key_buffer_head[QUEUE_PLAYER_1], written % 4);
        EXPECT_EQ(key_buffer[QUEUE_PLAYER_1][(written - 1) % 4], keys[written - 1]);
        EXPECT_EQ(take_all(QUEUE_PLAYER_1), batch) << "after " << written << " keys";
        EXPECT_EQ(key_buffer_tail[QUEUE_PLAYER_1], written % 4);
    }
}

TEST(KeyQueue, EmptyQueueReportsNothingAndStaysAsItIs) {
    reset_game_state();
    press_keys({KEY_UP});
    get_character(QUEUE_PLAYER_1);
    for (int k = 0; k < 5; ++k) {
        for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
            EXPECT_EQ(character_available(q), 0);
        }
    }
    EXPECT_EQ(key_buffer_head[QUEUE_PLAYER_1], 1);
    EXPECT_EQ(key_buffer_tail[QUEUE_PLAYER_1], 1);
}

TEST(ProcessEvent, IgnoresKeyReleasesAndOtherEventsAndDrainsThemAll) {
    reset_game_state();
    push_key_up(KEY_UP);
    push_key_up(KEY_F10);
    for (const Uint8 type :
         {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_ACTIVEEVENT, SDL_VIDEOEXPOSE, SDL_USEREVENT}) {
        SDL_Event event;
        std::memset(&event, 0, sizeof event);
        event.type = type;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
    }
    push_key_down(KEY_A);
    process_event();
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{});
    EXPECT_EQ(take_all(QUEUE_PLAYER_2), std::vector<int>{KEY_A}) << "the key after them counts";
    EXPECT_EQ(take_all(QUEUE_OTHER), std::vector<int>{});
    SDL_Event left;
    EXPECT_EQ(SDL_PollEvent(&left), 0) << "an event was left in SDL's queue";
}

std::vector<int> keys_told;
void tell_key(unsigned long /*call*/, int k) {
    keys_told.push_back(k);
}
// An observer as the recorder is one: told of every key taken in.
constexpr key_ops TELLING_OBSERVER = {nullptr, tell_key, nullptr, false};
// A source as a replay is one: every real key-down is dropped.
constexpr key_ops DEAF_SOURCE = {nullptr, nullptr, nullptr, false};

// M is the program's own key: it toggles the sound and no queue, record or replay sees it.
TEST(ProgramKeyM, TogglesTheSoundBeforeAnyQueueAndIsNeverTold) {
    reset_game_state();
    set_sound_muted(false);
    keys_told.clear();
    key_observer = &TELLING_OBSERVER;
    press_keys({KEY_M, KEY_UP, KEY_M, KEY_M});
    key_observer = nullptr;
    EXPECT_TRUE(sound_is_muted());
    EXPECT_EQ(keys_told, std::vector<int>{KEY_UP});
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_UP});
    EXPECT_EQ(take_all(QUEUE_OTHER), std::vector<int>{});

    key_source = &DEAF_SOURCE;  // a replay: the player's keys are dropped, M still counts
    press_keys({KEY_M});
    key_source = &live_keys;
    EXPECT_FALSE(sound_is_muted());
}

// A game with M pressed in it plays exactly as the same game without: no generator draw.
TEST(ProgramKeyM, LeavesTheGameAsItIs) {
    std::uint64_t digests[2] = {};
    for (const bool with_m : {false, true}) {
        start_test_game(
            2, 1,
            with_m ? std::vector<ScriptedKey>{{3, KEY_M}, {7, KEY_M}} : std::vector<ScriptedKey>{});
        run_frames(2, 20);
        digests[with_m ? 1 : 0] = game_state_digest();
    }
    EXPECT_EQ(digests[0], digests[1]);
    EXPECT_FALSE(sound_is_muted());
}

TEST(ProcessEvent, WindowCloseEndsTheProgramWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reset_game_state();
            push_key_down(KEY_UP);
            push_window_close();
            process_event();
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
