// Browser events in SDL 1.2's shape.
#include "platform/web/web_events.h"

#include "rules/key_bindings.h"
#include "rules/keys.h"

namespace {

// The emulation numbers keys without a character from their SDL 2 scancode, with this bit set.
constexpr int SCANCODE_KEY = 1 << 10;

struct KeyNumber {
    int from;  // the emulation's symbol; 0 for a key whose symbol is its number
    int sdl12;
};

// Keys whose SDL 1.2 number is not their emulated symbol: the scancode-numbered keys, and the
// browser key numbers of punctuation that the emulation passes on unchanged.
constexpr KeyNumber KEY_NUMBERS[] = {
#define SDL12_KEY(number, IDENT, sdl_name, other_name, screen_name, label, browser_key, emulated) \
    {emulated, number},
#include "rules/sdl12_keys.def"
};

constexpr int LAST_ASCII_KEY = 127;

// The page hands a writing key by the character the keyboard's layout puts on it, unshifted, as
// this bit and the character's code (Latin-1), which is SDL 1.2's number for that key.
constexpr int CHARACTER_KEY = 1 << 15;
constexpr int CHARACTER_LIMIT = 256;

// The page hands a touch control as this bit and the game key of a binding's row; it enters as
// the key that feeds that row under the bindings in force, so that the pump takes it as that key
// and a record cannot tell the two apart. Another key number (a program key) enters as it is.
constexpr int GAME_KEY = 1 << 14;
constexpr int GAME_KEY_LIMIT = 1 << 10;

int key_feeding_game_key(int k) {
    const KeyBinding* row = binding_for_game_key(k);
    if (row == nullptr) {
        return k;
    }
    return row->physical_key != KEY_UNKNOWN ? row->physical_key : row->second_key;
}

}  // namespace

int sdl12_key_for(int sym) {
    if (sym >= 0 && sym <= LAST_ASCII_KEY) {
        return sym;
    }
    if (sym >= CHARACTER_KEY && sym < CHARACTER_KEY + CHARACTER_LIMIT) {
        return sym - CHARACTER_KEY;
    }
    if (sym >= GAME_KEY && sym < GAME_KEY + GAME_KEY_LIMIT) {
        return key_feeding_game_key(sym - GAME_KEY);
    }
    for (const KeyNumber& row : KEY_NUMBERS) {
        if (row.from != 0 && row.from == sym) {
            return row.sdl12;
        }
    }
    return KEY_UNKNOWN;
}

void web_event_as_sdl12(SDL_Event& event) {
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        event.key.keysym.sym = static_cast<SDL_Keycode>(sdl12_key_for(event.key.keysym.sym));
        return;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return;
    }
    const Uint8 change = event.window.event;
    const bool focus =
        change == SDL_WINDOWEVENT_FOCUS_GAINED || change == SDL_WINDOWEVENT_FOCUS_LOST;
    const bool shown = change == SDL_WINDOWEVENT_SHOWN || change == SDL_WINDOWEVENT_HIDDEN;
    if (!focus && !shown) {
        return;
    }
    event.active.type = SDL_ACTIVEEVENT;
    event.active.gain = change == SDL_WINDOWEVENT_FOCUS_GAINED || change == SDL_WINDOWEVENT_SHOWN;
    event.active.state = focus ? SDL_APPINPUTFOCUS : SDL_APPACTIVE;
}
