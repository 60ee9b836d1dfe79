// What the game's benchmarks share: SDL and the game's window on the dummy video driver.
#pragma once

#include <SDL.h>

#include <cstdlib>

#include "platform/render.h"
#include "screens/overlays.h"

// Brings SDL up on the dummy driver with the game's window, once for the whole program, and
// drawScreen's overlay step as the game sets it; false when SDL cannot start.
inline bool start_dummy_video() {
    if (screen != nullptr) {
        return true;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return false;
    }
    init_screen();
    draw_over_map = draw_overlays;
    return screen != nullptr;
}
