// Gamepad events as game keys: which row of the binding table a button, hat or stick feeds.
#pragma once

#include <span>

#include "rules/key_bindings.h"

// A stick's axis counts as pushed one way once it is farther than this from its centre (SDL 1.2
// axes run from -32768 to 32767).
inline constexpr int PAD_DEAD_ZONE = 16000;

// What game_key_for_pad_event_in returns for an event that feeds no row.
inline constexpr int NO_GAME_KEY = -1;

// One gamepad event, as SDL 1.2 reports it: a button pressed (value unused), a hat's new
// position (value: its HAT_ bits, 0 when centred) or an axis's new position (value: -32768 ..
// 32767). pad is 0 for the first gamepad.
struct PadEvent {
    int pad;
    PadInputKind kind;
    int index;
    int value;
};

// What a gamepad's hats and sticks were last seen doing, so that a move gives one key when it
// begins and none while it lasts.
struct PadState {
    int axis_zone[PAD_AXES] = {};  // -1, 0 (inside the dead zone) or +1
    int hat[PAD_HATS] = {};        // HAT_ bits
    // The gamepad has no hat: its first stick (axes 0 and 1) feeds the rows bound to hat 0.
    bool stick_steers = false;
};

// The zone of an axis at value: -1 or +1 past the dead zone that way, else 0.
int axis_zone(int value);

// The game key that event feeds under table, or NO_GAME_KEY, updating state (the state of the
// event's gamepad). A button feeds the row bound to it. A hat feeds the row of the direction
// that the event adds to it (the first of up, right, down, left when it adds two). An axis
// feeds a row when it leaves its zone for the zone past the dead zone in the row's direction;
// coming back inside the dead zone feeds nothing.
int game_key_for_pad_event_in(std::span<const KeyBinding> table, const PadEvent& event,
                              PadState& state);
