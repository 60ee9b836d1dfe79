// Real SDL events for tests and benchmarks.
#include "key_events.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Tests press keys through SDL's own event queue, so the program's normal event handling takes
// them in. The public functions all end in push_event, which clears the whole event first so that
// unset fields are 0, and aborts when SDL refuses it, since a lost key would mislead a test.
void push_event(Uint8 type, int k, int mod = 0) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_KEYDOWN || type == SDL_KEYUP) {
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = static_cast<SDLKey>(k);
        event.key.keysym.mod = static_cast<SDLMod>(mod);
    }
    if (SDL_PushEvent(&event) != 0) {
        std::fprintf(stderr, "SDL_PushEvent: %s\n", SDL_GetError());
        std::abort();
    }
}

}  // namespace

void push_key_down(int k, int mod) {
    push_event(SDL_KEYDOWN, k, mod);
}

void push_key_up(int k) {
    push_event(SDL_KEYUP, k);
}

void push_window_close() {
    push_event(SDL_QUIT, 0);
}

void press_scripted_keys(std::span<const ScriptedKey> script, unsigned long call) {
    for (const ScriptedKey& k : script) {
        // The bound is 0 for entries of other calls, so the script needs no order by call; keys of
        // the same call are pressed in script order.
        for (int n = 0; n < (k.call == call ? k.times : 0); ++n) {
            push_key_down(k.key, k.mod);
        }
    }
}
