// The program's own keys acted on: the event pump hands them on as events (platform/event_pump.h)
// and every reader of the events in the flow takes them through here, so that they act the same
// in a game, while paused and while a network game waits.
#pragma once

#include "platform/event_pump.h"
#include "platform/program_keys.h"

// Does what action asks for: the pause key, mute and fullscreen with their signs, the quit of
// Ctrl+Q, the help key, the rejoin key.
void act_on_program_key(ProgramAction action);

// Acts on input when it is a program key. A key-down of the keyboard that is not the program's
// closes the help when the help is shown, and is then taken as a program key too (it does
// nothing else). Returns the event as the readers see it.
InputEvent act_on_input(InputEvent input);

// poll_input and wait_input of the event pump, with act_on_input applied.
InputEvent poll_acted_input();
InputEvent wait_acted_input();
