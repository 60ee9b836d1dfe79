// The players' gamepads.
#include "platform/gamepads.h"

#include <algorithm>

#include "rules/key_bindings.h"
#include "rules/pad_keys.h"

// Turns SDL joystick events into game keys. open_gamepads notes each pad's resting state, and
// later events are repacked as a PadEvent and looked up with the key bindings and that pad's
// state. Hat values pass through unconverted, so the HAT_ constants must equal SDL's.
static_assert(HAT_UP == SDL_HAT_UP && HAT_RIGHT == SDL_HAT_RIGHT && HAT_DOWN == SDL_HAT_DOWN &&
              HAT_LEFT == SDL_HAT_LEFT);

namespace {

// What each gamepad's hats and sticks were last seen doing.
PadState pad_states[GAMEPAD_COUNT];

}  // namespace

void open_gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
        return;
    }
    const int count = std::min(SDL_NumJoysticks(), GAMEPAD_COUNT);
    for (int pad = 0; pad < count; ++pad) {
        SDL_Joystick* joystick = SDL_JoystickOpen(pad);
        if (joystick == nullptr) {
            // A pad that fails to open keeps its number, so later pads still match their slot in
            // pad_states.
            continue;
        }
        PadState& state = pad_states[pad];
        // The stick steers only on a pad that has no hat.
        state.stick_steers = SDL_JoystickNumHats(joystick) == 0;
        // A stick or trigger that rests away from the centre does not feed a key at its first move.
        const int axes = std::min(SDL_JoystickNumAxes(joystick), PAD_AXES);
        for (int axis = 0; axis < axes; ++axis) {
            state.axis_zone[axis] = axis_zone(SDL_JoystickGetAxis(joystick, axis));
        }
    }
    if (count > 0) {
        SDL_JoystickEventState(SDL_ENABLE);
    }
}

int game_key_for_joystick_event(const SDL_Event& event) {
    PadEvent pad_event{};
    switch (event.type) {
        case SDL_JOYBUTTONDOWN:
            pad_event = {event.jbutton.which, PadInputKind::button, event.jbutton.button, 0};
            break;
        case SDL_JOYHATMOTION:
            pad_event = {event.jhat.which, PadInputKind::hat, event.jhat.hat, event.jhat.value};
            break;
        case SDL_JOYAXISMOTION:
            pad_event = {event.jaxis.which, PadInputKind::axis, event.jaxis.axis,
                         event.jaxis.value};
            break;
        default:
            return NO_GAME_KEY;
    }
    // Must precede the lookup below: a pad past the table has no state.
    if (pad_event.pad >= GAMEPAD_COUNT) {
        return NO_GAME_KEY;
    }
    return game_key_for_pad_event_in(key_bindings(), pad_event, pad_states[pad_event.pad]);
}

// Also forgets the stick_steers and resting zones open_gamepads stored; the devices are not read
// again.
void reset_gamepads() {
    std::fill(std::begin(pad_states), std::end(pad_states), PadState{});
}

// pad indexes the table directly, so it must lie in 0 to GAMEPAD_COUNT - 1.
void set_gamepad_stick_steers(int pad, bool stick_steers) {
    pad_states[pad].stick_steers = stick_steers;
}
