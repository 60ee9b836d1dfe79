// Overlays: what is drawn onto the screen surface over the painted map and never into the tile
// maps (the help, the sign of the status rows, the PAUSED box), and the text and boxes they are
// made of.
#pragma once

#include <SDL.h>

// The overlay step of every frame drawn, after the map is painted and before the flip: network
// play's lines (net_screens.h), the help while it is shown, then the sign of the status rows
// while it lasts. With neither up it draws
// nothing, and the picture is the map's alone.
void draw_overlays(SDL_Surface* surface);

// Blits text onto surface from cell (x, y) rightwards: each byte that has a tile as that tile,
// every other byte (the space) as floor. Cells right of the map are left out.
void blit_text(SDL_Surface* surface, const char* text, int x, int y);

// Blits text centred in row y between columns left and right (both included); a text longer
// than that is cut at its right end.
void blit_centred_text(SDL_Surface* surface, const char* text, int left, int right, int y);

// Blits a box from cell (left, top) to cell (right, bottom), both included: wall tiles round its
// edge, floor inside.
void blit_framed_box(SDL_Surface* surface, int left, int top, int right, int bottom);
