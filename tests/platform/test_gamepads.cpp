// Tests of the gamepads: joystick events pushed into SDL's queue on the dummy driver enter the
// key queues as the game keys of their rows, as key-downs do.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "case_names.h"
#include "flow/events.h"
#include "flow/graphics.h"
#include "flow/pause.h"
#include "platform/gamepads.h"
#include "rules/key_bindings.h"
#include "rules/key_file.h"
#include "rules/keys.h"
#include "rules/pad_keys.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

// One joystick event: SDL's type, the joystick (0 for player 1's), the button, hat or axis and
// its value (a hat's SDL_HAT_ bits, an axis's position).
struct JoyEvent {
    Uint8 type;
    int pad;
    int index;
    int value = 0;
};

// A key that reached a queue.
struct Queued {
    int queue;
    int key;
    friend bool operator==(const Queued&, const Queued&) = default;
};

std::ostream& operator<<(std::ostream& os, const Queued& q) {
    return os << "queue " << q.queue << " key " << q.key;
}

// Returns void because ASSERT_EQ needs it. A failed push ends only this helper; the calling test
// goes on with the failure recorded. SDL_Event is a union, so each case fills the member that
// belongs to the type, and the memset leaves no stray bytes in the rest.
void push_joystick_event(const JoyEvent& e) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = e.type;
    switch (e.type) {
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            event.jbutton.which = static_cast<Uint8>(e.pad);
            event.jbutton.button = static_cast<Uint8>(e.index);
            event.jbutton.state = e.type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            break;
        case SDL_JOYHATMOTION:
            event.jhat.which = static_cast<Uint8>(e.pad);
            event.jhat.hat = static_cast<Uint8>(e.index);
            event.jhat.value = static_cast<Uint8>(e.value);
            break;
        case SDL_JOYAXISMOTION:
            event.jaxis.which = static_cast<Uint8>(e.pad);
            event.jaxis.axis = static_cast<Uint8>(e.index);
            event.jaxis.value = static_cast<Sint16>(e.value);
            break;
        default:
            break;
    }
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

// Pushes each event and runs a process_event call for it; returns the keys queued, in order.
std::vector<Queued> queued_for(const std::vector<JoyEvent>& events) {
    // The queues are emptied after every single event, which ties each key to the event that fed
    // it. The result is thus in event order even across players: TwoPadsAtOnce expects queues 0,
    // 1, 1, 0, 0. Keys of one event would come in order of queue number.
    std::vector<Queued> queued;
    for (const JoyEvent& e : events) {
        push_joystick_event(e);
        process_event();
        for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
            for (const int key : take_all(q)) {
                queued.push_back({q, key});
            }
        }
    }
    return queued;
}

constexpr Uint8 BUTTON = SDL_JOYBUTTONDOWN;
constexpr Uint8 HAT = SDL_JOYHATMOTION;
constexpr Uint8 AXIS = SDL_JOYAXISMOTION;

struct PadCase {
    const char* name;
    // Events build on each other within a case, since a direction feeds its key only when it is
    // newly entered. On a steering stick -PAD_DEAD_ZONE feeds nothing, one step further feeds
    // KEY_LEFT, and -32768 adds nothing because left is already held. Going back to PAD_DEAD_ZONE
    // lets go, so the next 20000 feeds KEY_RIGHT again.
    std::vector<JoyEvent> events;
    // For a hat only the directions added count: up, then right-up, feeds KEY_UP and KEY_RIGHT,
    // and the move on to right feeds nothing. A jump from centre to left-down adds two directions
    // at once but gives one key, KEY_DOWN.
    std::vector<Queued> queued;
    bool stick_steers = false;  // player 1's gamepad has no hat
    const char* key_file = "";  // read over the default bindings
};

// The last case shows that a rebinding replaces the old input: once player 2's up is axis 4-, the
// hat's up feeds nothing, and button 7 goes silent when the one-player key moves to button 8. It
// also shows that an axis bound in the key file works without stick_steers.
const PadCase PAD_CASES[] = {
    {"HatSteersPlayer1",
     {{HAT, 0, 0, SDL_HAT_UP},
      {HAT, 0, 0, SDL_HAT_CENTERED},
      {HAT, 0, 0, SDL_HAT_LEFT},
      {HAT, 0, 0, SDL_HAT_DOWN},
      {HAT, 0, 0, SDL_HAT_RIGHT}},
     {{0, KEY_UP}, {0, KEY_LEFT}, {0, KEY_DOWN}, {0, KEY_RIGHT}}},
    {"HatSteersPlayer2",
     {{HAT, 1, 0, SDL_HAT_UP},
      {HAT, 1, 0, SDL_HAT_LEFT},
      {HAT, 1, 0, SDL_HAT_DOWN},
      {HAT, 1, 0, SDL_HAT_RIGHT}},
     {{1, KEY_W}, {1, KEY_A}, {1, KEY_S}, {1, KEY_D}}},
    {"HatHeldOrCentredFeedsNothing",
     {{HAT, 0, 0, SDL_HAT_UP}, {HAT, 0, 0, SDL_HAT_UP}, {HAT, 0, 0, SDL_HAT_CENTERED}},
     {{0, KEY_UP}}},
    {"HatToADiagonalFeedsTheDirectionAdded",
     {{HAT, 0, 0, SDL_HAT_UP}, {HAT, 0, 0, SDL_HAT_RIGHTUP}, {HAT, 0, 0, SDL_HAT_RIGHT}},
     {{0, KEY_UP}, {0, KEY_RIGHT}}},
    {"HatStraightToADiagonalFeedsItsFirstDirection",
     {{HAT, 0, 0, SDL_HAT_LEFTDOWN}},
     {{0, KEY_DOWN}}},
    {"OtherHatIsUnbound", {{HAT, 0, 1, SDL_HAT_UP}}, {}},
    {"EachButtonOfPlayer1",
     {{BUTTON, 0, 0}, {BUTTON, 0, 1}, {BUTTON, 0, 2}, {BUTTON, 0, 7}, {BUTTON, 0, 6}},
     {{0, KEY_KP9}, {0, KEY_KP_PLUS}, {0, KEY_KP_MINUS}, {2, KEY_F1}, {2, KEY_F10}}},
    {"EachButtonOfPlayer2",
     {{BUTTON, 1, 0}, {BUTTON, 1, 1}, {BUTTON, 1, 2}, {BUTTON, 1, 7}, {BUTTON, 1, 6}},
     {{1, KEY_1}, {1, KEY_3}, {1, KEY_2}, {2, KEY_F2}, {2, KEY_F10}}},
    {"UnboundButtonsAndReleasesFeedNothing",
     {{BUTTON, 0, 3}, {BUTTON, 1, 5}, {BUTTON, 0, 31}, {SDL_JOYBUTTONUP, 0, 0}},
     {}},
    {"ThirdJoystickFeedsNothing", {{BUTTON, 2, 0}, {HAT, 2, 0, SDL_HAT_UP}}, {}},
    {"StickOfAPadWithAHatFeedsNothing", {{AXIS, 0, 0, -30000}, {AXIS, 0, 1, 30000}}, {}},
    {"StickSteersAPadWithoutHatPastTheDeadZone",
     {{AXIS, 0, 0, -PAD_DEAD_ZONE},
      {AXIS, 0, 0, -PAD_DEAD_ZONE - 1},
      {AXIS, 0, 0, -32768},
      {AXIS, 0, 0, -PAD_DEAD_ZONE - 1},
      {AXIS, 0, 0, 0},
      {AXIS, 0, 1, PAD_DEAD_ZONE + 1},
      {AXIS, 0, 1, 200},
      {AXIS, 0, 1, -32768}},
     {{0, KEY_LEFT}, {0, KEY_DOWN}, {0, KEY_UP}},
     true},
    {"StickStraightAcrossFeedsTheOtherWay",
     {{AXIS, 0, 0, 32767}, {AXIS, 0, 0, -32768}},
     {{0, KEY_RIGHT}, {0, KEY_LEFT}},
     true},
    {"StickBackIntoTheDeadZoneAndOutAgain",
     {{AXIS, 0, 0, 20000}, {AXIS, 0, 0, PAD_DEAD_ZONE}, {AXIS, 0, 0, 20000}},
     {{0, KEY_RIGHT}, {0, KEY_RIGHT}},
     true},
    {"SecondStickOfAPadWithoutHatFeedsNothing", {{AXIS, 0, 3, -30000}}, {}, true},
    {"TwoPadsAtOnce",
     {{HAT, 0, 0, SDL_HAT_LEFT},
      {HAT, 1, 0, SDL_HAT_LEFT},
      {BUTTON, 1, 0},
      {BUTTON, 0, 0},
      {HAT, 1, 0, SDL_HAT_CENTERED},
      {HAT, 0, 0, SDL_HAT_LEFTUP}},
     {{0, KEY_LEFT}, {1, KEY_A}, {1, KEY_1}, {0, KEY_KP9}, {0, KEY_UP}}},
    {"ReboundButtonsAndAxis",
     {{BUTTON, 0, 1},
      {BUTTON, 0, 2},
      {AXIS, 1, 4, -20000},
      {HAT, 1, 0, SDL_HAT_UP},
      {BUTTON, 0, 9},
      {BUTTON, 0, 7}},
     {{0, KEY_KP_MINUS}, {0, KEY_KP_PLUS}, {1, KEY_W}, {2, KEY_F6}},
     false,
     "player1 longer = button 2\nplayer1 shorter = button 1\nplayer2 up = axis 4-\n"
     "player1 level up = button 9\nplayer1 one player = button 8\n"},
};

class Gamepads : public ::testing::TestWithParam<PadCase> {
  protected:
    // Held directions outlive an event, so one left over from the test before would swallow the
    // first key of this one.
    void SetUp() override {
        reset_game_state();
        reset_gamepads();
    }
    // The bindings are global state; a case that installed its own table would otherwise change
    // the keys of the tests after it.
    void TearDown() override {
        install_key_bindings(default_key_bindings());
        reset_gamepads();
    }
};

TEST_P(Gamepads, FeedTheGameKeysOfTheirRows) {
    const PadCase& c = GetParam();
    if (c.key_file[0] != '\0') {
        std::array<KeyBinding, KEY_BINDING_ROWS> table{};
        std::copy(default_key_bindings().begin(), default_key_bindings().end(), table.begin());
        KeyFileFault fault;
        // ASSERT ends the test before a table with a fault in it can be installed, and reports the
        // faulty line and the reason.
        ASSERT_TRUE(read_key_file(
            c.key_file, [](int) { return false; }, table, fault))
            << fault.line << ": " << fault.reason;
        install_key_bindings(table);
    }
    set_gamepad_stick_steers(0, c.stick_steers);
    EXPECT_EQ(queued_for(c.events), c.queued);
}

INSTANTIATE_TEST_SUITE_P(Events, Gamepads, ::testing::ValuesIn(PAD_CASES), case_names::by_name);

// A gamepad's game key is told to the observer (the recorder) as a key-down's is.
std::vector<int> observed;
void observe_key(unsigned long, int k) {
    observed.push_back(k);
}
constexpr key_ops KEY_WATCHER = {nullptr, observe_key, nullptr, false};

TEST_F(Gamepads, GameKeysReachTheObserverAsKeysDo) {
    observed.clear();
    key_observer = &KEY_WATCHER;
    // The returned keys are not needed. Button 4 is in the list as a press without a key: it must
    // not show up in observed.
    queued_for({{HAT, 1, 0, SDL_HAT_DOWN}, {BUTTON, 0, 7}, {BUTTON, 0, 4}});
    push_key_down(KEY_UP);
    process_event();
    EXPECT_EQ(observed, (std::vector<int>{KEY_S, KEY_F1, KEY_UP}));
    // Reached even when the comparison fails, as EXPECT does not leave the test; later tests must
    // not call this observer.
    key_observer = nullptr;
}

// While paused a gamepad feeds nothing, but its moves count: a hat let go during the pause and
// pushed again after it feeds its key again.
TEST_F(Gamepads, MovesWhilePausedFeedNothingButAreKept) {
    pause_offered = true;
    EXPECT_EQ(queued_for({{HAT, 0, 0, SDL_HAT_UP}}), (std::vector<Queued>{{0, KEY_UP}}));
    // Nothing is processed until take_frame_input, which must work through all four events in
    // order: pause, hat let go, button pressed, unpause.
    push_key_down(KEY_P);
    push_joystick_event({HAT, 0, 0, SDL_HAT_CENTERED});
    push_joystick_event({BUTTON, 0, 0});
    push_key_down(KEY_P);
    take_frame_input();
    EXPECT_FALSE(game_paused());
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        EXPECT_EQ(take_all(q), std::vector<int>{}) << "queue " << q;
    }
    // A hat still held as up would feed nothing here, so the key shows that the centring during
    // the pause was taken in.
    EXPECT_EQ(queued_for({{HAT, 0, 0, SDL_HAT_UP}}), (std::vector<Queued>{{0, KEY_UP}}));
    pause_offered = false;
}

}  // namespace
