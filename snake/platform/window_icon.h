// The window's icon: the 32-pixel picture of the installed icon, drawn from the game's tiles.
#pragma once

#include <SDL.h>

inline constexpr int WINDOW_ICON_SIZE = 32;

// Draws the icon's 32-pixel picture with the tile artwork into a new 32-bit surface; null when
// SDL cannot create the surface. The caller owns it.
SDL_Surface* make_window_icon();

// Gives the window that SDL_SetVideoMode opens next the icon; without one it keeps SDL's own.
void set_window_icon();
