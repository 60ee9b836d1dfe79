// The PAUSED box: what a paused game shows over the middle of the map.
#pragma once

#include <SDL.h>

// The picture of a paused game: the tile map, the overlays (help, sign) over it, and the PAUSED
// box over the middle of both, drawn onto the screen surface alone, and flipped. The tile maps
// are not touched.
void draw_pause_picture();

// Draws the PAUSED box onto surface: a wall frame round floor, PAUSED, the level and, in a
// two-player game (as the caption's facts have it), the match tally.
void draw_pause_box(SDL_Surface* surface);

// Where the word PAUSED stands: from cell (PAUSE_TEXT_X, PAUSE_TEXT_Y), in a box framed with wall
// tiles from cell (PAUSE_BOX_LEFT, PAUSE_BOX_TOP) to (PAUSE_BOX_RIGHT, PAUSE_BOX_BOTTOM); the
// level and any tally stand two and three rows below it.
inline constexpr const char* PAUSE_TEXT = "PAUSED";
inline constexpr int PAUSE_TEXT_X = 37;
inline constexpr int PAUSE_TEXT_Y = 29;
inline constexpr int PAUSE_BOX_LEFT = 27;
inline constexpr int PAUSE_BOX_RIGHT = 52;
inline constexpr int PAUSE_BOX_TOP = 27;
inline constexpr int PAUSE_BOX_BOTTOM = 34;
