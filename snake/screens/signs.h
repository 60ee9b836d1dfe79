// The sign of the status rows: a short text shown for about a second above the arena, where the
// players' labels and energy bars are, to tell what a program key did (SOUND OFF, FULLSCREEN).
#pragma once

#include <SDL.h>

#include <cstddef>

// How many frames a sign is drawn for: a second of play.
inline constexpr unsigned long SIGN_FRAMES = 60;
// The row of the sign's text, and the columns it stays in: between the two energy bars, clear of
// both players' labels, and never below the status rows.
inline constexpr int SIGN_ROW = 1;
inline constexpr int SIGN_LEFT = 26;
inline constexpr int SIGN_RIGHT = 53;
inline constexpr std::size_t SIGN_TEXT_LIMIT = SIGN_RIGHT - SIGN_LEFT + 1;

// Puts text (capitals, digits, spaces and the signs that have tiles; cut to SIGN_TEXT_LIMIT) on
// the sign for the next SIGN_FRAMES frames drawn, in place of any sign still shown.
void show_sign(const char* text);

// Draws the sign onto surface, centred in SIGN_ROW on a floor margin of one cell, when it is
// still to be shown; counts one frame drawn either way. The overlay step calls it once a frame.
void draw_sign(SDL_Surface* surface);

// Takes the sign down at once.
void clear_sign();
