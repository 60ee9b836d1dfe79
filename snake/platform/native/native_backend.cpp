// The native platform's side of backend.h: SDL 1.2 itself underneath, so nothing to adapt.
#include "platform/backend.h"

#include "rules/key_codes.h"

// key_codes.h writes SDL 1.2's key symbols as numbers for the code that has no SDL; natively they
// are SDL's own. (Emscripten's SDL emulation numbers keys as SDL 2 does; its event pump turns
// them into these, web_events.h.)
static_assert(KEY_1 == SDLK_1 && KEY_2 == SDLK_2 && KEY_3 == SDLK_3);
static_assert(KEY_A == SDLK_a && KEY_D == SDLK_d && KEY_H == SDLK_h && KEY_M == SDLK_m &&
              KEY_S == SDLK_s && KEY_W == SDLK_w);
static_assert(KEY_KP9 == SDLK_KP9 && KEY_KP_MINUS == SDLK_KP_MINUS && KEY_KP_PLUS == SDLK_KP_PLUS);
static_assert(KEY_UP == SDLK_UP && KEY_DOWN == SDLK_DOWN && KEY_RIGHT == SDLK_RIGHT &&
              KEY_LEFT == SDLK_LEFT);
static_assert(KEY_F1 == SDLK_F1 && KEY_F2 == SDLK_F2 && KEY_F5 == SDLK_F5 && KEY_F6 == SDLK_F6 &&
              KEY_F10 == SDLK_F10 && KEY_F11 == SDLK_F11 && KEY_F12 == SDLK_F12);
static_assert(KEY_P == SDLK_p && KEY_Q == SDLK_q && KEY_PAUSE == SDLK_PAUSE);
static_assert(KEY_UNKNOWN == SDLK_UNKNOWN && KEY_CODE_LIMIT == SDLK_LAST);

void backend_event_as_sdl12(SDL_Event&) {}

bool backend_draw_screen_tile(int, int, int) {
    return false;
}

void backend_open_tile_pixels(SDL_Surface*) {}

void backend_close_tile_pixels(SDL_Surface*) {}

bool backend_always_has_sound() {
    return false;
}
