// Gamepad events as game keys.
#include "rules/pad_keys.h"

namespace {

// Turns a gamepad event into the game key of the binding row it feeds. input_begun compares the
// event with the gamepad's PadState and yields an input only when something new starts;
// game_key_of_input then searches the table for it. A stick push that has no row of its own can be
// tried again as a direction of hat 0. Each gamepad needs its own PadState, and releases must be
// passed in too, or the next push would not count as new.
constexpr int HAT_DIRECTIONS[] = {HAT_UP, HAT_RIGHT, HAT_DOWN, HAT_LEFT};

// The hat-0 direction that the first stick's axis index pushed towards direction stands for;
// 0 for an axis past the first stick.
constexpr int stick_as_hat(int index, int direction) {
    if (index == 0) {
        return direction < 0 ? HAT_LEFT : HAT_RIGHT;
    }
    if (index == 1) {
        return direction < 0 ? HAT_UP : HAT_DOWN;
    }
    return 0;
}

// The game key of the row that gamepad pad's input feeds, or NO_GAME_KEY.
int game_key_of_input(std::span<const KeyBinding> table, int pad, const PadInput& input) {
    // The first matching row wins. pad indexes row.pad unchecked, so the caller must have checked
    // its range.
    for (const KeyBinding& row : table) {
        if (row.pad[pad] == input) {
            return row.game_key;
        }
    }
    return NO_GAME_KEY;
}

// The input that event begins, updating state; kind none when it begins nothing.
PadInput input_begun(const PadEvent& event, PadState& state) {
    switch (event.kind) {
        case PadInputKind::button:
            if (event.index >= 0 && event.index < PAD_BUTTONS) {
                return {PadInputKind::button, event.index, 0};
            }
            break;
        case PadInputKind::hat:
            if (event.index >= 0 && event.index < PAD_HATS) {
                // Keeps only newly set bits: going from HAT_UP to HAT_UP with HAT_RIGHT adds
                // HAT_RIGHT, and going back adds nothing.
                const int added = event.value & ~state.hat[event.index];
                // Stored before the loop can return, so when one event adds two directions the
                // second is not reported later.
                state.hat[event.index] = event.value;
                for (const int direction : HAT_DIRECTIONS) {
                    if ((added & direction) != 0) {
                        return {PadInputKind::hat, event.index, direction};
                    }
                }
            }
            break;
        case PadInputKind::axis:
            if (event.index >= 0 && event.index < PAD_AXES) {
                const int zone = axis_zone(event.value);
                const int before = state.axis_zone[event.index];
                state.axis_zone[event.index] = zone;
                // From rest, 20000 begins a push, 25000 stays in zone 1 and gives nothing, and
                // 3000 only resets the zone. A jump straight from -1 to 1 counts as a new push.
                if (zone != 0 && zone != before) {
                    return {PadInputKind::axis, event.index, zone};
                }
            }
            break;
        case PadInputKind::none:
            break;
    }
    return {};
}

}  // namespace

int axis_zone(int value) {
    // The limits themselves are inside the dead zone: 16000 gives 0 and 16001 gives 1.
    if (value < -PAD_DEAD_ZONE) {
        return -1;
    }
    return value > PAD_DEAD_ZONE ? 1 : 0;
}

int game_key_for_pad_event_in(std::span<const KeyBinding> table, const PadEvent& event,
                              PadState& state) {
    if (event.pad < 0 || event.pad >= GAMEPAD_COUNT) {
        return NO_GAME_KEY;
    }
    const PadInput input = input_begun(event, state);
    if (input.kind == PadInputKind::none) {
        return NO_GAME_KEY;
    }
    const int key = game_key_of_input(table, event.pad, input);
    if (key != NO_GAME_KEY || input.kind != PadInputKind::axis || !state.stick_steers) {
        return key;
    }
    // Axis 0 at -20000 becomes HAT_LEFT on hat 0; an axis from 2 on gives 0 and so no key.
    const int direction = stick_as_hat(input.index, input.direction);
    return direction == 0 ? NO_GAME_KEY
                          : game_key_of_input(table, event.pad, {PadInputKind::hat, 0, direction});
}
