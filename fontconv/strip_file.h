// Opening and loading the glyph strip file: what is refused before the image loader sees it.
#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>

// The most pixels a BMP header may claim: 64 Mi.
constexpr std::uint64_t MAX_STRIP_PIXELS = 64u * 1024u * 1024u;

// True when bytes, the start of a file of file_size bytes, are not a BMP header or are one whose
// claimed size may go to the loader. Otherwise writes why into reason (at most reason_size
// bytes, terminated): a header cut short, more pixels than the file can hold, or more than
// MAX_STRIP_PIXELS.
bool bmp_claim_acceptable(const std::uint8_t* bytes, std::size_t size, std::uint64_t file_size,
                          char* reason, std::size_t reason_size);

// Opens name without blocking, refuses anything but a regular file and a BMP that
// bmp_claim_acceptable refuses, and loads the rest as IMG_Load would. Returns the surface; or
// nullptr with reason set to why the file was refused, or with reason empty when it could not be
// opened or loaded (SDL_GetError says why, in IMG_Load's words).
SDL_Surface* load_strip_file(const char* name, char* reason, std::size_t reason_size);
