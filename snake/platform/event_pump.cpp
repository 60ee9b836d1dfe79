// SDL's events as the program's own input events.
#include "platform/event_pump.h"

#include <SDL.h>

#include "platform/gamepads.h"
#include "platform/program_keys.h"
#include "rules/key_bindings.h"
#include "rules/pad_keys.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_events.h"
#endif

namespace {

constexpr Uint32 RETRY_WAIT_MS = 10;

// SDL's next pending event into event; false when there is none. In a web browser the
// emulation's event is put into SDL 1.2's shape first.
bool poll_sdl_event(SDL_Event& event) {
    if (SDL_PollEvent(&event) == 0) {
        return false;
    }
#ifdef __EMSCRIPTEN__
    web_event_as_sdl12(event);
#endif
    return true;
}

// What event is to the program; a program key is acted on here.
InputEvent translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return {InputKind::window_close, 0};
        case SDL_KEYDOWN:
            if (take_program_key(event.key.keysym)) {
                return {InputKind::program_key, event.key.keysym.sym};
            }
            return {InputKind::game_key, game_key_for_physical(event.key.keysym.sym)};
        case SDL_ACTIVEEVENT:
            if (event.active.gain == 0 &&
                (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) {
                return {InputKind::focus_lost, 0};
            }
            return {InputKind::none, 0};
        case SDL_VIDEOEXPOSE:
            return {InputKind::exposed, 0};
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYHATMOTION:
        case SDL_JOYAXISMOTION:
            // A gamepad feeds the game key of its row itself: no physical key mapping applies.
            if (const int key = game_key_for_joystick_event(event); key != NO_GAME_KEY) {
                return {InputKind::game_key, key};
            }
            return {InputKind::none, 0};
        default:
            return {InputKind::none, 0};
    }
}

}  // namespace

InputEvent poll_input() {
    SDL_Event event;
    while (poll_sdl_event(event)) {
        if (const InputEvent input = translate(event); input.kind != InputKind::none) {
            return input;
        }
    }
    return {InputKind::none, 0};
}

InputEvent wait_input() {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
        SDL_Delay(RETRY_WAIT_MS);  // no event could be waited for: try again without spinning
        return {InputKind::none, 0};
    }
#ifdef __EMSCRIPTEN__
    web_event_as_sdl12(event);
#endif
    return translate(event);
}

void drop_pending_input() {
    SDL_Event event;
    while (poll_sdl_event(event)) {
    }
}
