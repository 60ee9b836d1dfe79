// Glyph strip conversion: the pixel reader, colour classes, and both tables built in memory.
#pragma once

#include <SDL.h>

#include <cstddef>

// Strip geometry: glyph g, column c, row r is the pixel (GLYPH_BAND * g + c, r + 1).
constexpr int GLYPH_COUNT = 64;
constexpr int GLYPH_SIZE = 8;
constexpr int GLYPH_BAND = 9;
constexpr int STRIP_MIN_WIDTH = GLYPH_BAND * (GLYPH_COUNT - 1) + GLYPH_SIZE;  // 575
constexpr int STRIP_MIN_HEIGHT = GLYPH_SIZE + 1;                              // 9

// The whole pixel value that the PC table writes as MARKER_INDEX instead of its colour class.
constexpr Uint32 MARKER_COLOUR = 0x4294C5;
constexpr int MARKER_INDEX = 8;

// Exact sizes of the two outputs, newlines included.
constexpr std::size_t PC_TABLE_SIZE = 9470;
constexpr std::size_t FPGA_LISTING_SIZE = 7808;

// The value the PC table writes for each colour class 4*red + 2*green + blue.
extern const int colormapping[8];

// Both outputs of one conversion, as the bytes of their files.
struct glyph_tables {
    char pc[PC_TABLE_SIZE];
    char fpga[FPGA_LISTING_SIZE];
};

// Raw value of pixel (x, y): 1 to 4 bytes per pixel read in place, 0 for any other depth.
// No bounds check: callers keep (x, y) inside the surface.
Uint32 getpixel(SDL_Surface* surface, int x, int y);

// Colour class 0..7 of a raw pixel value: a channel counts only when its byte is 255.
int colour_class(Uint32 pixel);

// True when a loaded surface can be converted: at least STRIP_MIN_WIDTH x STRIP_MIN_HEIGHT pixels
// of 1 to 4 bytes each. Otherwise writes why into reason (at most reason_size bytes, terminated).
// Reads no pixel.
bool strip_usable(const SDL_Surface* surface, char* reason, std::size_t reason_size);

// True when the surface's pixels are not stored as a 24-bit BMP's (red 0xFF0000, green 0x00FF00,
// blue 0x0000FF, no alpha, no palette), so that reading them raw as 0xRRGGBB gives other colours
// than the picture shows. Then writes a warning naming the masks found into text (at most
// text_size bytes, terminated).
bool strip_format_warning(const SDL_Surface* surface, char* text, std::size_t text_size);

// Fills tables with the PC glyph table and the FPGA listing of a surface that strip_usable accepts.
void convert_strip(SDL_Surface* surface, glyph_tables& tables);
