// SDL's events as the program's own input events.
#include "platform/event_pump.h"

#include <SDL.h>

#include "platform/backend.h"
#include "platform/gamepads.h"
#include "platform/program_keys.h"
#include "rules/key_bindings.h"
#include "rules/pad_keys.h"

namespace {

constexpr Uint32 RETRY_WAIT_MS = 10;

// SDL's next pending event into event, in SDL 1.2's shape (backend.h); false when there is none.
bool poll_sdl_event(SDL_Event& event) {
    if (SDL_PollEvent(&event) == 0) {
        return false;
    }
    backend_event_as_sdl12(event);
    return true;
}

// What event is to the program; a program key is named, not acted on.
InputEvent translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return {InputKind::window_close, 0};
        case SDL_KEYDOWN:
            if (const ProgramKey* row = program_key_for(event.key.keysym.sym, event.key.keysym.mod);
                row != nullptr) {
                return {InputKind::program_key, event.key.keysym.sym, row->action};
            }
            return {InputKind::game_key, game_key_for_physical(event.key.keysym.sym),
                    ProgramAction::none, true};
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
    backend_event_as_sdl12(event);
    return translate(event);
}

void drop_pending_input() {
    SDL_Event event;
    while (poll_sdl_event(event)) {
    }
}
