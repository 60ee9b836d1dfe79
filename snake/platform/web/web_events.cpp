// Browser events in SDL 1.2's shape.
#include "platform/web/web_events.h"

#include "rules/key_bindings.h"
#include "rules/keys.h"

namespace {

// The emulation numbers keys without a character from their SDL 2 scancode, with this bit set.
constexpr int SCANCODE_KEY = 1 << 10;

struct KeyNumber {
    int from;  // the emulation's symbol
    int sdl12;
};

// Keys whose SDL 1.2 number is not their emulated symbol: the scancode-numbered keys, and the
// browser key numbers of punctuation that the emulation passes on unchanged.
constexpr KeyNumber KEY_NUMBERS[] = {
    {SCANCODE_KEY | 57, 301},   // Caps Lock
    {SCANCODE_KEY | 58, 282},   // F1
    {SCANCODE_KEY | 59, 283},   // F2
    {SCANCODE_KEY | 60, 284},   // F3
    {SCANCODE_KEY | 61, 285},   // F4
    {SCANCODE_KEY | 62, 286},   // F5
    {SCANCODE_KEY | 63, 287},   // F6
    {SCANCODE_KEY | 64, 288},   // F7
    {SCANCODE_KEY | 65, 289},   // F8
    {SCANCODE_KEY | 66, 290},   // F9
    {SCANCODE_KEY | 67, 291},   // F10
    {SCANCODE_KEY | 68, 292},   // F11
    {SCANCODE_KEY | 69, 293},   // F12
    {SCANCODE_KEY | 104, 294},  // F13
    {SCANCODE_KEY | 105, 295},  // F14
    {SCANCODE_KEY | 106, 296},  // F15
    {SCANCODE_KEY | 73, 277},   // Insert
    {SCANCODE_KEY | 74, 278},   // Home
    {SCANCODE_KEY | 75, 280},   // Page Up
    {SCANCODE_KEY | 77, 279},   // End
    {SCANCODE_KEY | 78, 281},   // Page Down
    {SCANCODE_KEY | 79, 275},   // Right
    {SCANCODE_KEY | 80, 276},   // Left
    {SCANCODE_KEY | 81, 274},   // Down
    {SCANCODE_KEY | 82, 273},   // Up
    {SCANCODE_KEY | 83, 300},   // Num Lock
    {SCANCODE_KEY | 84, 267},   // keypad /
    {SCANCODE_KEY | 85, 268},   // keypad *
    {SCANCODE_KEY | 86, 269},   // keypad -
    {SCANCODE_KEY | 87, 270},   // keypad +
    {SCANCODE_KEY | 88, 271},   // keypad Enter
    {SCANCODE_KEY | 89, 257},   // keypad 1
    {SCANCODE_KEY | 90, 258},   // keypad 2
    {SCANCODE_KEY | 91, 259},   // keypad 3
    {SCANCODE_KEY | 92, 260},   // keypad 4
    {SCANCODE_KEY | 93, 261},   // keypad 5
    {SCANCODE_KEY | 94, 262},   // keypad 6
    {SCANCODE_KEY | 95, 263},   // keypad 7
    {SCANCODE_KEY | 96, 264},   // keypad 8
    {SCANCODE_KEY | 97, 265},   // keypad 9
    {SCANCODE_KEY | 98, 256},   // keypad 0
    {SCANCODE_KEY | 99, 266},   // keypad .
    {SCANCODE_KEY | 101, 319},  // Menu
    {SCANCODE_KEY | 224, 306},  // left Ctrl
    {SCANCODE_KEY | 225, 304},  // left Shift
    {SCANCODE_KEY | 226, 308},  // left Alt
    {SCANCODE_KEY | 227, 311},  // left Super
    {SCANCODE_KEY | 228, 305},  // right Ctrl
    {SCANCODE_KEY | 229, 303},  // right Shift
    {SCANCODE_KEY | 230, 307},  // right Alt
    {SCANCODE_KEY | 231, 312},  // right Super
    {145, 302},                 // Scroll Lock
    {186, 59},                  // ;
    {187, 61},                  // =
    {189, 45},                  // -
    {316, 316},                 // Print Screen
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
        if (row.from == sym) {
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
