// SDL's events as the program's own input events.
#include "event_pump.h"

#include <SDL.h>

#include "program_keys.h"

namespace {

constexpr Uint32 RETRY_WAIT_MS = 10;

bool window_closed = false;

// What event is to the program; a program key is acted on here.
InputEvent translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            window_closed = true;
            return {InputKind::window_close, 0};
        case SDL_KEYDOWN:
            if (take_program_key(event.key.keysym)) {
                return {InputKind::program_key, event.key.keysym.sym};
            }
            return {InputKind::game_key, event.key.keysym.sym};
        case SDL_ACTIVEEVENT:
            if (event.active.gain == 0 &&
                (event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) != 0) {
                return {InputKind::focus_lost, 0};
            }
            return {InputKind::none, 0};
        case SDL_VIDEOEXPOSE:
            return {InputKind::exposed, 0};
        default:
            return {InputKind::none, 0};
    }
}

}  // namespace

InputEvent poll_input() {
    if (window_closed) {
        return {InputKind::window_close, 0};
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (const InputEvent input = translate(event); input.kind != InputKind::none) {
            return input;
        }
    }
    return {InputKind::none, 0};
}

InputEvent wait_input() {
    if (window_closed) {
        return {InputKind::window_close, 0};
    }
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
        SDL_Delay(RETRY_WAIT_MS);  // no event could be waited for: try again without spinning
        return {InputKind::none, 0};
    }
    return translate(event);
}

void drop_pending_input() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    window_closed = false;
}
