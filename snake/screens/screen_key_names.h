// Keys named for the screen: SDL 1.2 key symbols as words of the tile alphabet.
#pragma once

#include <cstddef>

// Room for the longest name and its terminating NUL.
inline constexpr std::size_t SCREEN_KEY_NAME_LIMIT = 24;

// Writes the screen name of SDL 1.2 key symbol sym into out, cut to size bytes with its
// terminating NUL: a letter or digit key as its capital or digit ("W", "1"), the other keys as
// words ("UP ARROW", "KEYPAD PLUS", "F12", "LEFT CTRL"), a key without a name as "KEY" and its
// number. Every name uses only capitals, digits, spaces and the signs that have tiles.
void key_screen_name(int sym, char* out, std::size_t size);
