// Key symbols by name: SDL 1.2's names of its keys (SDL_GetKeyName's answers), for key files and
// for showing which key does what.
#pragma once

#include <string_view>

#include "rules/key_codes.h"

// SDL 1.2's name of key symbol sym ("up", "[9]", "world 73", "f1", "a"), or null for a symbol
// that SDL calls "unknown key".
const char* key_name(int sym);

// The name the manual and the page give key symbol sym ("Up", "keypad 9", "F1", "W"), or "" for
// a symbol they do not name.
const char* key_label(int sym);

// The key symbol that text names, KEY_UNKNOWN for none: SDL 1.2's names and "keypad 0" to
// "keypad =" for the keypad's, ASCII letters in either case, or a key's own Latin-1 character in
// UTF-8 ("é" for "world 73").
int key_for_name(std::string_view text);
