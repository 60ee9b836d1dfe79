// SDL's events as the program's own input events.
#include "platform/event_pump.h"

#include <SDL.h>

#include "platform/gamepads.h"
#include "platform/program_keys.h"
#include "rules/key_bindings.h"
#include "rules/pad_keys.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_events.h"
#endif

namespace {

constexpr Uint32 RETRY_WAIT_MS = 10;

// The events pump_while_waiting keeps for poll_input, oldest at kept_first. While it is full,
// further events stay in SDL's queue, behind these.
constexpr int KEPT_LIMIT = 64;
SDL_Event kept[KEPT_LIMIT];
int kept_first = 0;
int kept_count = 0;
bool kept_close = false;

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

// The next event to translate, a kept one first; false when there is none.
bool next_sdl_event(SDL_Event& event) {
    if (kept_count > 0) {
        event = kept[kept_first];
        kept_first = (kept_first + 1) % KEPT_LIMIT;
        --kept_count;
        kept_close = kept_close && kept_count > 0;
        return true;
    }
    return poll_sdl_event(event);
}

// True for a key-down of a program key that acts while a network game waits.
bool acts_while_waiting(const SDL_Event& event) {
    if (event.type != SDL_KEYDOWN) {
        return false;
    }
    const ProgramKey* row = program_key_for(event.key.keysym.sym, event.key.keysym.mod);
    return row != nullptr && row->act_while_waiting;
}

}  // namespace

InputEvent poll_input() {
    SDL_Event event;
    while (next_sdl_event(event)) {
        if (const InputEvent input = translate(event); input.kind != InputKind::none) {
            return input;
        }
    }
    return {InputKind::none, 0};
}

InputEvent wait_input() {
    if (kept_count > 0) {
        return poll_input();
    }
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

bool pump_while_waiting() {
    SDL_Event event;
    while (!kept_close && kept_count < KEPT_LIMIT && poll_sdl_event(event)) {
        if (acts_while_waiting(event)) {
            translate(event);
            continue;
        }
        kept[(kept_first + kept_count) % KEPT_LIMIT] = event;
        ++kept_count;
        kept_close = event.type == SDL_QUIT;
    }
    return !kept_close;
}

void drop_pending_input() {
    SDL_Event event;
    while (poll_sdl_event(event)) {
    }
    kept_first = 0;
    kept_count = 0;
    kept_close = false;
}
