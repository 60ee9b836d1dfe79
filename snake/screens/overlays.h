// Overlays: what is drawn onto the screen surface over the painted map and never into the tile
// maps (network play's lines, the help, the sign of the status rows); the composer that knows
// every one of them.
#pragma once

#include <SDL.h>

// The overlay step of every frame drawn, after the map is painted and before the flip: network
// play's lines (net_screens.h), the help while it is shown, then the sign of the status rows
// while it lasts. With neither up it draws nothing, and the picture is the map's alone. The flow
// hands it to drawScreen (render.h: draw_over_map).
void draw_overlays(SDL_Surface* surface);
