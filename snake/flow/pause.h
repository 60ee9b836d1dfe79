// Pausing a game: the pause that the frame loop serves (which also holds the program while the
// help is shown), over the pause's state (pause_state.h: the keys' part, and the pause that comes
// by itself when the window is iconified or loses the keyboard focus). The PAUSED box is drawn by
// screens/pause_box.h.
#pragma once

#include "flow/pause_state.h"

// Serves the pause or the help's hold asked for: shows it, then reads the input events
// (event_pump.h) until neither the pause nor the help holds the program any longer, serving a
// network session between them. Keys other than the program's are dropped (one closes the help
// when it is shown); a window close or Ctrl+Q ends the program as at any other time. No
// process_event call is made meanwhile.
void serve_pause();
