// SDL 1.2 calls that Emscripten's SDL emulation lacks, written with the calls it has.
#include <SDL.h>

#include "platform/web/web_pacing.h"

// The emulation's surfaces all share the canvas's format, so there is nothing to convert to; a
// null answer tells the caller to keep its surface as it is.
extern "C" SDL_Surface* SDL_DisplayFormat(SDL_Surface* /*surface*/) {
    return nullptr;
}

// Waits, handing control to the page between its animation frames, until an event comes.
extern "C" int SDL_WaitEvent(SDL_Event* event) {
    while (SDL_PollEvent(event) == 0) {
        web_next_animation_frame();
    }
    return 1;
}
