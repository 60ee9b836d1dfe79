// The game's side of the input events: what a process_event call hands to the key source.
#pragma once

#include "flow/window_close.h"

// Starts the next call (counted in process_event_calls): the observer's and the source's
// call_started of keys.h, then take_rest_of_call. Does not return when the window has been closed
// or Ctrl+Q pressed (status 1) or when the source or observer ends the run.
void process_event();

// Hands the pending input events (event_pump.h) to the current call: each game key to the key
// source, a lost window to the pause. Stops when none is left or when a pause or the help's
// hold has been asked for (pause_asked); the hold then reads what follows, and the frame loop
// calls this again after it. Ends the program at a window close.
void take_rest_of_call();
