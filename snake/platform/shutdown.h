// Ending the program: on purpose through end_program, and promptly when the display is lost.
#pragma once

// Ends the program with status, shutting SDL down on the way (SDL_Quit is registered with atexit).
[[noreturn]] void end_program(int status);

// Registered with atexit after SDL_Quit, so it runs before it. An exit that did not come through
// end_program (Xlib ends the process that way when its display connection breaks) leaves at once
// with status 1: shutting SDL down then would wait for a display that is gone.
void guard_exit_without_display();
