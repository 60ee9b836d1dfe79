// Presentation in a web browser: the screen's tiles drawn into one picture in memory, which
// SDL_Flip hands to the page's canvas once per frame. Each tile blit of the emulation would be a
// canvas draw of its own, 4,800 a frame.
#pragma once

// Draws tile t with its top-left corner at cell (x, y) into the frame's picture and returns true;
// returns false, drawing nothing, when the page asked for the emulation's own blits instead
// (Module.emulationBlits, which the benchmark sets to compare the two).
bool web_draw_tile(int t, int x, int y);
