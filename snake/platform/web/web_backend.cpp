// The browser platform's side of backend.h: Emscripten's SDL emulation adapted to what the shared
// platform sources expect of SDL 1.2.
#include "platform/backend.h"

#include "platform/web/web_events.h"
#include "platform/web/web_present.h"

void backend_event_as_sdl12(SDL_Event& event) {
    web_event_as_sdl12(event);
}

bool backend_draw_screen_tile(int t, int x, int y) {
    // The screen's tiles go into one picture, which SDL_Flip shows (web_present.h).
    return web_draw_tile(t, x, y);
}

void backend_open_tile_pixels(SDL_Surface* tile) {
    // The emulation keeps a surface's pixels in its canvas: in memory only while locked.
    SDL_LockSurface(tile);
}

void backend_close_tile_pixels(SDL_Surface* tile) {
    SDL_UnlockSurface(tile);
}

bool backend_always_has_sound() {
    // A web browser always has its Web Audio, which the SDL emulation plays through.
    return true;
}
