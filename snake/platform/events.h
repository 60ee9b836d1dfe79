// SDL's events into the key queues: the one place that reads SDL's event queue.
#pragma once

// Moves every pending SDL event into the queues or drops it, through the key source and observer
// of keys.h; the program's own keys (program_keys.h) are acted on instead, before any source sees
// them. A key-down reaches the source as the game key its physical key feeds (key_bindings.h),
// and a gamepad's button, hat or stick as the game key of its row (gamepads.h), the same way.
// Does not return when the window has been closed or Ctrl+Q pressed (status 1) or when the
// source or observer ends the run.
void process_event();

// Ends the program as a closed window does: tells the observer and the source of the close in
// the current call, then exits with status 1.
[[noreturn]] void end_on_window_close();
