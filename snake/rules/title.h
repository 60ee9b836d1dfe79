// The title screen's rules: what one of its calls does with the keys it took in, in a local game
// and in a network game alike.
#pragma once

// The title screen's rules of a call: takes one key of the function-key queue; the player count
// F1 or F2 chose, or 0.
int title_call_choice();
