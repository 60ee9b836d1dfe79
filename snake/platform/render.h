// Screen renderer and tile artwork: the window, the artwork tables, and the drawing of the map.
#pragma once

#include <SDL.h>

#include "rules/tiles.h"

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 480;
inline constexpr int TILE_SIZE = 8;
inline constexpr int COLOR_COUNT = 9;

// The display surface; null until init_screen has set the video mode.
extern SDL_Surface* screen;

// Colour index i is (color_plate_r[i], color_plate_g[i], color_plate_b[i]).
extern const unsigned char color_plate_r[COLOR_COUNT];
extern const unsigned char color_plate_g[COLOR_COUNT];
extern const unsigned char color_plate_b[COLOR_COUNT];

// The artwork: [tile][row from the top][column from the left], each a colour index.
extern const unsigned char tile_bit_map[TILE_COUNT][TILE_SIZE][TILE_SIZE];

// One surface per tile number, built the first time that tile is drawn and kept for good.
extern SDL_Surface* bitMaps[TILE_COUNT];
extern int bitMapInitialized[TILE_COUNT];

// The flags init_screen sets the video mode with: 0, or SDL_FULLSCREEN for fullscreen.
extern Uint32 screen_flags;

// Sets the 640x480 32-bit video mode with screen_flags into screen; ends the program with
// status 1 if it cannot.
void init_screen();

// Sets the video mode as init_screen does; false, leaving screen as it was, if it cannot.
bool set_video_mode();

// What is drawn onto the surface between painting the map and flipping it; null for nothing. The
// flow sets it to the screens' composer (screens/overlays.h), which the renderer does not know.
extern void (*draw_over_map)(SDL_Surface* surface);

// Paints every cell of background_tile_map onto surface, runs draw_over_map on it and flips it.
void drawScreen(SDL_Surface* surface);

// Paints every cell of background_tile_map onto surface, without flipping it.
void paint_map(SDL_Surface* surface);

// Blits tile t onto surface with its top-left corner at cell (x, y); the tile is built first if
// it has not been. Returns false, drawing nothing, when the tile cannot be built.
bool blit_tile(SDL_Surface* surface, int t, int x, int y);

// Writes colour (r, g, b) into pixel (x, y) of a surface that needs no lock; x and y must lie
// inside it.
void DrawPixel(SDL_Surface* surface, int x, int y, unsigned char r, unsigned char g,
               unsigned char b);
