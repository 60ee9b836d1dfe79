// Every SDL 1.2 key symbol as a named constant (KEY_UP, KEY_A, KEY_F1, ...), for code without SDL.
#pragma once

#include <iterator>

// KEY_UNKNOWN is SDL's SDLK_UNKNOWN: no key.
#define SDL12_KEY(number, IDENT, ...) inline constexpr int KEY_##IDENT = number;
#include "rules/sdl12_keys.def"

// The symbols of the list, ascending.
inline constexpr int KEY_SYMBOLS[] = {
#define SDL12_KEY(number, ...) number,
#include "rules/sdl12_keys.def"
};

// SDL 1.2's key symbols are 0 .. KEY_CODE_LIMIT - 1.
inline constexpr int KEY_CODE_LIMIT = KEY_SYMBOLS[std::size(KEY_SYMBOLS) - 1] + 1;
