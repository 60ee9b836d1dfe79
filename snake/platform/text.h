// Text and boxes in tiles, blitted onto a surface over whatever is there: what the screens over
// the map are made of.
#pragma once

#include <SDL.h>

// Blits text onto surface from cell (x, y) rightwards: each byte that has a tile as that tile,
// every other byte (the space) as floor. Cells right of the map are left out.
void blit_text(SDL_Surface* surface, const char* text, int x, int y);

// Blits text centred in row y between columns left and right (both included); a text longer
// than that is cut at its right end.
void blit_centred_text(SDL_Surface* surface, const char* text, int left, int right, int y);

// Blits a box from cell (left, top) to cell (right, bottom), both included: wall tiles round its
// edge, floor inside.
void blit_framed_box(SDL_Surface* surface, int left, int top, int right, int bottom);
