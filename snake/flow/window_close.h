// The end of the program at a closed window or Ctrl+Q, the same from every loop that reads events.
#pragma once

// Ends the program as a closed window does: tells the observer and the source of the close in
// the current call, then exits with status 1.
[[noreturn]] void end_on_window_close();
