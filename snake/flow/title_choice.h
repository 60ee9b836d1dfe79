// The title screen's choice of a game, which the local title screen and a network session's both
// make.
#pragma once

// The title screen's rules of a call: takes one key of the function-key queue; the player count
// F1 or F2 chose, or 0.
int title_call_choice();
