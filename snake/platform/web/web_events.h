// Browser events in SDL 1.2's shape: Emscripten's SDL emulation numbers keys and reports the
// page's focus as SDL 2 does; the game, its records and its program keys read SDL 1.2's numbers.
#pragma once

#include <SDL.h>

// The SDL 1.2 key number of the emulation's key symbol sym: ASCII keys are the same, the keys
// the emulation numbers from their scancode get SDL 1.2's number, a writing key the page hands
// by its character (1 << 15 and the Latin-1 code) gets that code, as SDL 1.2 numbers it, a touch
// control the page hands as a game key (1 << 14 and the game key) gets the key that feeds that
// game key's row under the bindings in force, and keys SDL 1.2 has no number for get KEY_UNKNOWN.
int sdl12_key_for(int sym);

// Rewrites event, as the emulation delivers it, into SDL 1.2's form: a key's symbol becomes its
// SDL 1.2 number, and the page's focus or visibility changing becomes an SDL_ACTIVEEVENT (input
// focus, or the page shown and hidden as the window's iconified state). Other events stay.
void web_event_as_sdl12(SDL_Event& event);
