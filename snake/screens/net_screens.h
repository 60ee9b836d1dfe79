// Network play's texts on the screen, drawn onto the screen surface over the painted map and
// never into the tile maps: lines below the title (the waiting host's port and addresses, which
// player this side is, why a session ended), each for as long as it is set or for a number of
// frames. Their words use the tile alphabet only; other characters show as floor.
#pragma once

#include <SDL.h>

inline constexpr int NET_SCREEN_LINES = 8;
inline constexpr int NET_SCREEN_WIDTH = 78;  // characters of a line; longer ones are cut
inline constexpr int NET_SCREEN_TOP = 35;    // the row of the first line, below the title's
inline constexpr unsigned long NET_SCREEN_FOR_EVER = 0;

// Sets the lines (count of them, at most NET_SCREEN_LINES), in place of any shown, for frames
// frames drawn (NET_SCREEN_FOR_EVER: until they are set again or cleared). Lower-case letters
// show as capitals. A line may begin with a snake's colour: player (0 or 1) in colour_of, -1
// for none, drawn as three of that snake's body tiles before the text.
void set_net_screen_lines(const char* const* lines, const int* colour_of, int count,
                          unsigned long frames);

// Takes the lines down.
void clear_net_screen_lines();

// Draws the lines onto surface when they are still to be shown, centred, each on a floor
// margin; counts one frame drawn. The overlay step calls it once a frame.
void draw_net_screen(SDL_Surface* surface);
