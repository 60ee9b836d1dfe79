// Keys named for the screen.
#include "screens/screen_key_names.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/web_sdl12_keys.h"
#else
#include <SDL.h>
#endif

#include <cstdio>
#include <cstring>

namespace {

// Turns a key symbol into words the screen can show. key_screen_name looks through the table of
// names first, then tries the runs of letters, digits, keypad digits and function keys, then the
// signs that are shown as themselves, and last falls back to the symbol's number. The first match
// decides, so a table entry overrides the rules after it. Every symbol gets a name, and no state
// is kept between calls.
struct KeyName {
    int sym;
    const char* name;
};

// The keys whose symbol is not a capital, a digit or a sign with a tile of its own.
constexpr KeyName KEY_NAMES[] = {
    {SDLK_UNKNOWN, "NO KEY"},
    {SDLK_BACKSPACE, "BACKSPACE"},
    {SDLK_TAB, "TAB"},
    {SDLK_CLEAR, "CLEAR"},
    {SDLK_RETURN, "RETURN"},
    {SDLK_PAUSE, "PAUSE"},
    {SDLK_ESCAPE, "ESCAPE"},
    {SDLK_SPACE, "SPACE"},
    {SDLK_QUOTEDBL, "DOUBLE QUOTE"},
    {SDLK_HASH, "HASH"},
    {SDLK_DOLLAR, "DOLLAR"},
    {SDLK_AMPERSAND, "AMPERSAND"},
    {SDLK_QUOTE, "QUOTE"},
    {SDLK_LEFTPAREN, "LEFT PARENTHESIS"},
    {SDLK_RIGHTPAREN, "RIGHT PARENTHESIS"},
    {SDLK_ASTERISK, "ASTERISK"},
    {SDLK_PLUS, "PLUS"},
    {SDLK_LESS, "LESS"},
    {SDLK_EQUALS, "EQUALS"},
    {SDLK_GREATER, "GREATER"},
    {SDLK_AT, "AT"},
    {SDLK_LEFTBRACKET, "LEFT BRACKET"},
    {SDLK_BACKSLASH, "BACKSLASH"},
    {SDLK_RIGHTBRACKET, "RIGHT BRACKET"},
    {SDLK_CARET, "CARET"},
    {SDLK_UNDERSCORE, "UNDERSCORE"},
    {SDLK_BACKQUOTE, "BACKQUOTE"},
    {SDLK_DELETE, "DELETE"},
    {SDLK_KP_PERIOD, "KEYPAD PERIOD"},
    {SDLK_KP_DIVIDE, "KEYPAD DIVIDE"},
    {SDLK_KP_MULTIPLY, "KEYPAD MULTIPLY"},
    {SDLK_KP_MINUS, "KEYPAD MINUS"},
    {SDLK_KP_PLUS, "KEYPAD PLUS"},
    {SDLK_KP_ENTER, "KEYPAD ENTER"},
    {SDLK_KP_EQUALS, "KEYPAD EQUALS"},
    {SDLK_UP, "UP ARROW"},
    {SDLK_DOWN, "DOWN ARROW"},
    {SDLK_RIGHT, "RIGHT ARROW"},
    {SDLK_LEFT, "LEFT ARROW"},
    {SDLK_INSERT, "INSERT"},
    {SDLK_HOME, "HOME"},
    {SDLK_END, "END"},
    {SDLK_PAGEUP, "PAGE UP"},
    {SDLK_PAGEDOWN, "PAGE DOWN"},
    {SDLK_NUMLOCK, "NUM LOCK"},
    {SDLK_CAPSLOCK, "CAPS LOCK"},
    {SDLK_SCROLLOCK, "SCROLL LOCK"},
    {SDLK_RSHIFT, "RIGHT SHIFT"},
    {SDLK_LSHIFT, "LEFT SHIFT"},
    {SDLK_RCTRL, "RIGHT CTRL"},
    {SDLK_LCTRL, "LEFT CTRL"},
    {SDLK_RALT, "RIGHT ALT"},
    {SDLK_LALT, "LEFT ALT"},
    {SDLK_RMETA, "RIGHT META"},
    {SDLK_LMETA, "LEFT META"},
    {SDLK_LSUPER, "LEFT SUPER"},
    {SDLK_RSUPER, "RIGHT SUPER"},
    {SDLK_MODE, "ALT GR"},
    {SDLK_COMPOSE, "COMPOSE"},
    {SDLK_HELP, "HELP"},
    {SDLK_PRINT, "PRINT SCREEN"},
    {SDLK_SYSREQ, "SYSREQ"},
    {SDLK_BREAK, "BREAK"},
    {SDLK_MENU, "MENU"},
    {SDLK_POWER, "POWER"},
    {SDLK_EURO, "EURO"},
    {SDLK_UNDO, "UNDO"},
};

// The signs that have tiles of their own and are keys of their own.
constexpr char SIGN_KEYS[] = "!,-./:;?";

}  // namespace

void key_screen_name(int sym, char* out, std::size_t size) {
    for (const KeyName& key : KEY_NAMES) {
        if (key.sym == sym) {
            snprintf(out, size, "%s", key.name);
            return;
        }
    }
    // The runs rely on SDL's symbols lying in order: SDLK_w is 22 after SDLK_a, and 'A' + 22 is
    // 'W'.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        snprintf(out, size, "%c", 'A' + (sym - SDLK_a));
    } else if (sym >= SDLK_0 && sym <= SDLK_9) {
        snprintf(out, size, "%c", '0' + (sym - SDLK_0));
    } else if (sym >= SDLK_KP0 && sym <= SDLK_KP9) {
        snprintf(out, size, "KEYPAD %d", sym - SDLK_KP0);
    } else if (sym >= SDLK_F1 && sym <= SDLK_F15) {
        // Counted from 1, unlike the keypad's digits: SDLK_F12 is 11 after SDLK_F1 and gives
        // "F12".
        snprintf(out, size, "F%d", 1 + (sym - SDLK_F1));
    } else if (sym > 0 && sym < 128 && std::strchr(SIGN_KEYS, sym) != nullptr) {
        // The limits in the test guard strchr, which would find the terminating NUL for 0 and cuts
        // its argument to a char, so that 300 would pass as a comma (300 - 256 = 44).
        snprintf(out, size, "%c", static_cast<char>(sym));
    } else {
        // Even the longest int fits SCREEN_KEY_NAME_LIMIT: "KEY -2147483648" is 15 characters and
        // a NUL.
        snprintf(out, size, "KEY %d", sym);
    }
}
