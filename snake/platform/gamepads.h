// The players' gamepads: the first two joysticks, whose buttons, hats and sticks feed the rows of
// the binding table as game keys.
#pragma once

#include <SDL.h>

// Starts SDL's joystick part and opens the first two joysticks, player 1's and player 2's, with
// their events on; a gamepad without a hat steers with its first stick. Nothing happens when
// there is none or the joystick part cannot start. SDL 1.2 sees only the joysticks present now.
void open_gamepads();

// The game key that a joystick event (SDL_JOYBUTTONDOWN, SDL_JOYHATMOTION, SDL_JOYAXISMOTION of
// joystick 0 or 1) feeds under the binding table in force, or NO_GAME_KEY (pad_keys.h) for one
// that feeds none and for every other event. Remembers the hats' and sticks' positions.
int game_key_for_joystick_event(const SDL_Event& event);

// Forgets the positions of the hats and sticks, and whether a gamepad steers with its stick.
void reset_gamepads();

// Says whether gamepad pad (0 or 1) has no hat and steers with its first stick, as open_gamepads
// finds for the joysticks it opens.
void set_gamepad_stick_steers(int pad, bool stick_steers);
