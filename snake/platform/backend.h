// Where the native and the browser platform differ inside the shared platform sources: each
// backend folder defines these (platform/native/native_backend.cpp, platform/web/web_backend.cpp)
// and CMake builds the one SNAKE_BACKEND names.
#pragma once

#include <SDL.h>

// Puts an event SDL delivered into SDL 1.2's shape (the browser's emulation numbers keys as
// SDL 2 does); natively it is already.
void backend_event_as_sdl12(SDL_Event& event);

// Draws tile t at cell (x, y) of the screen in the backend's own way and returns true; false to
// blit it as usual (natively always).
bool backend_draw_screen_tile(int t, int x, int y);

// Around writing a new tile surface's pixels: the browser's emulation keeps them in memory only
// while the surface is locked; natively nothing.
void backend_open_tile_pixels(SDL_Surface* tile);
void backend_close_tile_pixels(SDL_Surface* tile);

// True when a sound device is there whatever the machine shows (a browser's Web Audio).
bool backend_always_has_sound();
