// Tests of the program's own keys and of pausing, fed through real SDL events: what reaches the
// key queues and the generator, and what a pause drops.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "flow/events.h"
#include "flow/graphics.h"
#include "flow/pause.h"
#include "key_events.h"
#include "platform/event_pump.h"
#include "platform/program_keys.h"
#include "platform/sound.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "screens/caption.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

struct Press {
    int key;
    int mod = 0;
};

void push_press(const Press& press) {
    push_key_down(press.key, press.mod);
}

void push_activity(Uint8 gain, Uint8 state) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = SDL_ACTIVEEVENT;
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

struct ProgramKeyCase {
    const char* name;
    bool in_game;  // false: the title screen, where no pause is offered
    std::vector<Press> presses;
    std::vector<int> queued[KEY_QUEUE_COUNT];  // what the queues hold afterwards
};

class ProgramKeys : public ::testing::TestWithParam<ProgramKeyCase> {
  protected:
    void TearDown() override { pause_offered = false; }
};

// All presses go into the input of one frame, one process_event call: a pause begins and ends
// within it.
TEST_P(ProgramKeys, TakeNoQueueSlotAndNoDrawAndCountNoCall) {
    const ProgramKeyCase& c = GetParam();
    reset_game_state();
    pause_offered = c.in_game;
    for (const Press& press : c.presses) {
        push_press(press);
    }
    const unsigned long calls = process_event_calls;
    take_frame_input();
    EXPECT_EQ(process_event_calls, calls + 1);
    EXPECT_EQ(next_rand, RAND_START);
    EXPECT_FALSE(game_paused());
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        EXPECT_EQ(take_all(q), c.queued[q]) << "queue " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ProgramKeys,
    ::testing::Values(
        ProgramKeyCase{"PThenPause", true, {{KEY_P}, {KEY_PAUSE}}, {}},
        ProgramKeyCase{"PauseThenP", true, {{KEY_PAUSE}, {KEY_P}}, {}},
        ProgramKeyCase{"ShiftedPAlsoPauses", true, {{KEY_P, KMOD_LSHIFT}, {KEY_P}}, {}},
        ProgramKeyCase{"KeysWhilePausedAreDropped",
                       true,
                       {{KEY_UP}, {KEY_P}, {KEY_DOWN}, {KEY_W}, {KEY_F10}, {KEY_P}, {KEY_LEFT}},
                       {{KEY_UP, KEY_LEFT}, {}, {}}},
        ProgramKeyCase{"POnTheTitleScreenOffersNoPause",
                       false,
                       {{KEY_P}, {KEY_F1}, {KEY_PAUSE}, {KEY_F2}},
                       {{}, {}, {KEY_F1, KEY_F2}}},
        ProgramKeyCase{
            "F11ThereAndBack", true, {{KEY_F11}, {KEY_F5}, {KEY_F11}}, {{}, {}, {KEY_F5}}},
        ProgramKeyCase{"QWithoutCtrlIsAGameKey",
                       true,
                       {{KEY_Q}, {KEY_Q, KMOD_LSHIFT}},
                       {{}, {}, {KEY_Q, KEY_Q}}}),
    case_names::by_name);

TEST(ProgramKeyTable, CtrlQNeedsCtrlAndThePauseKeysTakeAnyModifier) {
    EXPECT_NE(program_key_for(KEY_Q, KMOD_LCTRL), nullptr);
    EXPECT_NE(program_key_for(KEY_Q, KMOD_RCTRL | KMOD_LSHIFT), nullptr);
    EXPECT_EQ(program_key_for(KEY_Q, 0), nullptr);
    EXPECT_EQ(program_key_for(KEY_Q, KMOD_LALT), nullptr);
    EXPECT_NE(program_key_for(KEY_P, KMOD_LCTRL), nullptr);
    EXPECT_EQ(program_key_for(KEY_P, 0)->action, program_key_for(KEY_PAUSE, 0)->action)
        << "one action";
    EXPECT_EQ(program_key_for(KEY_F10, 0), nullptr);
    EXPECT_NE(program_key_for(KEY_M, KMOD_LSHIFT), nullptr);
}

TEST(ProgramKeysDeathTest, CtrlQEndsWithStatusOneLikeAWindowClose) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reset_game_state();
            push_press({KEY_Q, KMOD_LCTRL});
            process_event();
        },
        ::testing::ExitedWithCode(1), "");
}

struct ActivityCase {
    const char* name;
    Uint8 state;  // what was lost
};

class LostWindow : public ::testing::TestWithParam<ActivityCase> {
  protected:
    void TearDown() override { pause_offered = false; }
};

// A pause that comes by itself drops the keys after it until P.
TEST_P(LostWindow, PausesAGameUntilP) {
    reset_game_state();
    pause_offered = true;
    push_activity(0, GetParam().state);
    push_press({KEY_UP});
    push_press({KEY_P});
    push_press({KEY_DOWN});
    take_frame_input();
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_DOWN});
}

INSTANTIATE_TEST_SUITE_P(Activities, LostWindow,
                         ::testing::Values(ActivityCase{"KeyboardFocus", SDL_APPINPUTFOCUS},
                                           ActivityCase{"Iconified", SDL_APPACTIVE}),
                         case_names::by_name);

TEST(LostWindow, RegainedFocusOrAMouseLeavingPausesNothing) {
    reset_game_state();
    pause_offered = true;
    push_activity(1, SDL_APPINPUTFOCUS | SDL_APPACTIVE);
    push_activity(0, SDL_APPMOUSEFOCUS);
    push_press({KEY_UP});
    take_frame_input();
    pause_offered = false;
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_UP});
}

// A network session's link that counts the pause keys it is handed.
int link_pause_keys = 0;
constexpr PauseLink COUNTING_LINK = {[] { ++link_pause_keys; }, [](int) { return false; }};

// In a network game the pause keys go to the session, and a lost window pauses nothing.
TEST(NetworkPause, PauseKeysGoToTheSessionAndALostWindowPausesNothing) {
    reset_game_state();
    pause_offered = true;
    pause_link = &COUNTING_LINK;
    link_pause_keys = 0;
    push_activity(0, SDL_APPINPUTFOCUS);
    push_press({KEY_P});
    push_press({KEY_UP});
    push_press({KEY_PAUSE});
    take_frame_input();
    EXPECT_FALSE(game_paused());
    // Served while paused, a session whose other side went on ends the pause.
    toggle_pause();
    serve_pause();
    pause_link = nullptr;
    pause_offered = false;
    EXPECT_FALSE(game_paused());
    EXPECT_EQ(link_pause_keys, 2);
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_UP});
}

// What a pause's session link saw when it was first served.
struct ServedPause {
    unsigned long calls = 0;
    int move_timer = -1;
    bool paused = false;
    bool caption_paused = false;
};
ServedPause served_pause;

bool note_served_pause(int) {
    served_pause = {process_event_calls, player[0].move_timer, game_paused(), caption_facts.paused};
    return false;
}

// A link whose pause key pauses at once and whose first serving ends the pause.
constexpr PauseLink NOTING_LINK = {toggle_pause, note_served_pause};

class PauseInTheFrameLoop : public ::testing::TestWithParam<std::vector<Press>> {
  protected:
    void TearDown() override {
        pause_offered = false;
        pause_link = nullptr;
    }
};

// A pause asked for in call 2 is served within frame 2's input, no call is counted while it
// lasts, and the keys after it still belong to call 2: the F10 ends the game in frame 2.
TEST_P(PauseInTheFrameLoop, CountsNoCallAndLeavesTheRestOfTheCallToIt) {
    std::vector<ScriptedKey> keys;
    for (const Press& press : GetParam()) {
        keys.push_back({2, press.key, 1, press.mod});
    }
    start_test_game(1, 1, keys);
    pause_offered = true;
    EXPECT_EQ(run_frames(1, 10), 2);
    EXPECT_EQ(process_event_calls, 2U);
    EXPECT_FALSE(game_paused());
    EXPECT_FALSE(pause_asked());
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_LEFT});
}

INSTANTIATE_TEST_SUITE_P(
    Pauses, PauseInTheFrameLoop,
    ::testing::Values(std::vector<Press>{{KEY_P}, {KEY_UP}, {KEY_P}, {KEY_LEFT}, {KEY_F10}},
                      std::vector<Press>{{KEY_P}, {KEY_UP}, {KEY_PAUSE}, {KEY_LEFT}, {KEY_F10}},
                      std::vector<Press>{{KEY_P, KMOD_LSHIFT}, {KEY_P}, {KEY_LEFT}, {KEY_F10}}));

// The pause is served after call 2's process_event and before frame 2's rules: frame 1's rules
// have run, frame 2's not yet, and the pause is shown.
TEST_F(PauseInTheFrameLoop, IsServedBeforeTheFramesRules) {
    start_test_game(1, 1, {{2, KEY_P}, {3, KEY_F10}});
    pause_offered = true;
    pause_link = &NOTING_LINK;
    served_pause = {};
    EXPECT_EQ(run_frames(1, 10), 3);
    EXPECT_EQ(process_event_calls, 3U);
    EXPECT_EQ(served_pause.calls, 2U);
    EXPECT_EQ(served_pause.move_timer, 1);
    EXPECT_TRUE(served_pause.paused);
    EXPECT_TRUE(served_pause.caption_paused);
    EXPECT_FALSE(game_paused());
}

// M and F11 act while paused, through the same pump as in a game, and the pause goes on.
TEST(WhilePaused, MAndF11ActAndThePauseGoesOn) {
    reset_game_state();
    pause_offered = true;
    const bool muted = sound_is_muted();
    for (const Press& press : {Press{KEY_P}, {KEY_M}, {KEY_F11}, {KEY_F11}, {KEY_UP}, {KEY_P}}) {
        push_press(press);
    }
    take_frame_input();
    pause_offered = false;
    EXPECT_NE(sound_is_muted(), muted);
    set_sound_muted(muted);
    EXPECT_FALSE(game_paused());
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{});
}

// An observer that says on standard error in which call the window was closed.
void say_closed(unsigned long call) {
    std::fprintf(stderr, "closed in call %lu\n", call);
}
constexpr key_ops CLOSE_TELLER = {nullptr, nullptr, say_closed, false};

struct CloseCase {
    const char* name;
    bool by_ctrl_q;  // else by the window
};

class WhilePausedDeathTest : public ::testing::TestWithParam<CloseCase> {};

// A close or Ctrl+Q while paused ends the program as in a game: status 1, the close told in the
// call that paused.
TEST_P(WhilePausedDeathTest, ACloseOrCtrlQEndsTheProgramInTheCallThatPaused) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            reset_game_state();
            key_observer = &CLOSE_TELLER;
            pause_offered = true;
            process_event();
            push_press({KEY_P});
            push_press({KEY_UP});
            if (GetParam().by_ctrl_q) {
                push_press({KEY_Q, KMOD_LCTRL});
            } else {
                push_window_close();
            }
            push_press({KEY_P});
            take_frame_input();
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "closed in call 2\n");
}

INSTANTIATE_TEST_SUITE_P(Closes, WhilePausedDeathTest,
                         ::testing::Values(CloseCase{"Window", false}, CloseCase{"CtrlQ", true}),
                         case_names::by_name);

struct CaptionCase {
    const char* name;
    CaptionFacts facts;
    const char* text;
};

class Caption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(Caption, NamesTheScreenTheLevelAndThePlayers) {
    char text[CAPTION_LIMIT];
    compose_caption(GetParam().facts, text, sizeof text);
    EXPECT_STREQ(text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, Caption,
    ::testing::Values(
        CaptionCase{"Title",
                    {false, 0, 1, false},
                    "Snake - F3 against the computer (normal), F4 to watch - H for help"},
        CaptionCase{"TitleAfterATwoPlayerGame",
                    {false, 7, 2, false, "", {{2, 1}}},
                    "Snake - F3 against the computer (normal), F4 to watch - H for help"},
        CaptionCase{"TitleWithAStrengthForEachSide",
                    {false,
                     0,
                     1,
                     false,
                     "",
                     {},
                     MatchKind::two_players,
                     {ComputerStrength::hard, ComputerStrength::easy}},
                    "Snake - F3 against the computer (easy), F4 to watch (hard : easy) - H for "
                    "help"},
        CaptionCase{"AgainstTheComputer",
                    {true,
                     3,
                     2,
                     false,
                     "",
                     {{2, 1}},
                     MatchKind::against_computer,
                     {ComputerStrength::hard, ComputerStrength::hard}},
                    "Snake - level 3, against the computer (hard) - QUENDAR 2 : 1 BIXO"},
        CaptionCase{"ComputerAgainstComputerPaused",
                    {true,
                     5,
                     2,
                     true,
                     "",
                     {{0, 4}},
                     MatchKind::computer_only,
                     {ComputerStrength::hard, ComputerStrength::easy}},
                    "Snake - level 5, computer against computer (hard : easy), paused - "
                    "QUENDAR 0 : 4 BIXO"},
        CaptionCase{"OpenArena", {true, 0, 1, false}, "Snake - level 0, one player"},
        CaptionCase{"LevelThreeTwoPlayers",
                    {true, 3, 2, false},
                    "Snake - level 3, two players - QUENDAR 0 : 0 BIXO"},
        CaptionCase{"Paused", {true, 9, 1, true}, "Snake - level 9, one player, paused"},
        CaptionCase{"TwoPlayersPausedWithATally",
                    {true, 3, 2, true, "", {{2, 1}}},
                    "Snake - level 3, two players, paused - QUENDAR 2 : 1 BIXO"},
        CaptionCase{"OnePlayerShowsNoTally",
                    {true, 4, 1, false, "", {{2, 1}}},
                    "Snake - level 4, one player"},
        CaptionCase{"Waiting",
                    {false, 0, 1, false, "waiting on port 7650"},
                    "Snake - waiting on port 7650 - H for help"},
        CaptionCase{"NetworkGame",
                    {true, 3, 2, false, "connected to host.example:7650", {{0, 5}}},
                    "Snake - level 3, two players - connected to host.example:7650 - "
                    "QUENDAR 0 : 5 BIXO"},
        CaptionCase{"NetworkGamePaused",
                    {true, 1, 1, true, "connected to ::1"},
                    "Snake - level 1, one player, paused - connected to ::1"}),
    case_names::by_name);

TEST(Caption, IsCutToTheBufferItIsGiven) {
    char text[12];
    compose_caption({true, 3, 2, true}, text, sizeof text);
    EXPECT_STREQ(text, "Snake - lev");
}

}  // namespace
