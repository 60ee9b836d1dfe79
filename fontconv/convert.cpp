// Glyph strip conversion: reads the strip's pixels and writes both tables into memory.
#include "convert.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

// Each entry must stay a single decimal digit, because put_pc_glyph writes it as one character,
// '0' plus the value.
const int colormapping[8] = {0, 1, 2, 3, 4, 5, 6, 7};

namespace {

constexpr Uint32 CHANNEL_ON = 0xFF;
constexpr char HEX_DIGITS[] = "0123456789abcdef";

constexpr char FPGA_HEAD_START[] = "  attribute INIT_";
constexpr char FPGA_HEAD_END[] = " of RAMB16_S36_S36_1 : label is\n";
constexpr char FPGA_ROWS_START[] = "   \"";
constexpr char FPGA_ROWS_END[] = "\";\n";

// Appends text (without its terminator) at out and returns the position after it.
template <std::size_t N>
char* put_text(char* out, const char (&text)[N]) {
    std::memcpy(out, text, N - 1);
    return out + N - 1;
}

// Appends a number below 256 as two lower-case hexadecimal digits, zero-filled.
char* put_hex2(char* out, unsigned value) {
    out[0] = HEX_DIGITS[(value >> 4) & 0xF];
    out[1] = HEX_DIGITS[value & 0xF];
    return out + 2;
}

// The ninth column of each band and row 0 of the strip are skipped. Glyph 2, column 3, row 0 is
// pixel (21, 1); the last one read, glyph 63, column 7, row 7, is (574, 8), the far corner of the
// smallest strip accepted.
Uint32 glyph_pixel(SDL_Surface* surface, int g, int c, int r) {
    return getpixel(surface, GLYPH_BAND * g + c, r + 1);
}

// The value the PC table writes for one pixel.
int pc_value(Uint32 pixel) {
    // The marker is compared as a whole value before classing, since none of its bytes is 255 and
    // it would otherwise come out as class 0. A 4-byte pixel with a nonzero top byte does not
    // match.
    return pixel == MARKER_COLOUR ? MARKER_INDEX : colormapping[colour_class(pixel)];
}

// Writes eight brace-enclosed rows of eight digits inside an outer pair of braces. The length is
// fixed: 17 characters a row, 7 commas between rows, 2 outer braces and a newline make 146.
char* put_pc_glyph(char* out, SDL_Surface* surface, int g) {
    *out++ = '{';
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        if (r != 0) {
            *out++ = ',';
        }
        *out++ = '{';
        for (int c = 0; c < GLYPH_SIZE; ++c) {
            if (c != 0) {
                *out++ = ',';
            }
            *out++ = static_cast<char>('0' + pc_value(glyph_pixel(surface, g, c, r)));
        }
        *out++ = '}';
    }
    *out++ = '}';
    *out++ = '\n';
    return out;
}

// One row's group: "00", then the red, green and blue masks, column 0 in bit 7.
char* put_fpga_row(char* out, SDL_Surface* surface, int g, int r) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    for (int c = 0; c < GLYPH_SIZE; ++c) {
        const int cls = colour_class(glyph_pixel(surface, g, c, r));
        // Each step moves the earlier columns one bit left, so after eight steps column 0 is in
        // bit 7. A row with pure red in column 0 alone gives "00800000".
        red = red * 2 + ((cls >> 2) & 1);
        green = green * 2 + ((cls >> 1) & 1);
        blue = blue * 2 + (cls & 1);
    }
    out = put_hex2(out, 0);
    out = put_hex2(out, red);
    out = put_hex2(out, green);
    return put_hex2(out, blue);
}

// Glyph g's attribute: its rows bottom first, since the string's rightmost word is the lowest
// address and the top row is to sit at the glyph's first address.
char* put_fpga_glyph(char* out, SDL_Surface* surface, int g) {
    out = put_text(out, FPGA_HEAD_START);
    out = put_hex2(out, static_cast<unsigned>(g));
    out = put_text(out, FPGA_HEAD_END);
    out = put_text(out, FPGA_ROWS_START);
    for (int r = GLYPH_SIZE - 1; r >= 0; --r) {
        out = put_fpga_row(out, surface, g, r);
    }
    return put_text(out, FPGA_ROWS_END);
}

}  // namespace

Uint32 getpixel(SDL_Surface* surface, int x, int y) {
    const int bpp = surface->format->BytesPerPixel;
    // Steps between rows by pitch, not width times depth, because rows may carry padding.
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bpp;
    switch (bpp) {
        case 1:
            return *p;
        case 2: {
            // Copied out rather than read through a cast pointer, which would need suitable
            // alignment.
            Uint16 word;
            std::memcpy(&word, p, sizeof word);
            return word;
        }
        case 3:
            // Lowest byte first, as a 24-bit BMP stores blue, green, red: C5 94 42 becomes
            // 0x4294C5.
            return p[0] + 256u * p[1] + 65536u * p[2];
        case 4: {
            Uint32 word;
            std::memcpy(&word, p, sizeof word);
            return word;
        }
        default:
            return 0;
    }
}

// There are no partial intensities: 0xFF00FF is class 5, while 0xFE0000 is class 0. Bits above the
// low 24 are ignored, and a palette index is classed as a number, not looked up.
int colour_class(Uint32 pixel) {
    const int red = ((pixel >> 16) & 0xFF) == CHANNEL_ON ? 1 : 0;
    const int green = ((pixel >> 8) & 0xFF) == CHANNEL_ON ? 1 : 0;
    const int blue = (pixel & 0xFF) == CHANNEL_ON ? 1 : 0;
    return 4 * red + 2 * green + blue;
}

bool strip_usable(const SDL_Surface* surface, char* reason, std::size_t reason_size) {
    const int bpp = surface->format->BytesPerPixel;
    // These are the depths getpixel can read; at any other it returns 0, which would turn every
    // glyph blank without an error.
    if (bpp < 1 || bpp > 4) {
        std::snprintf(reason, reason_size, "%d bytes per pixel is not a supported depth (1 to 4)",
                      bpp);
        return false;
    }
    // Larger images pass too; their extra columns and rows are not read.
    if (surface->w < STRIP_MIN_WIDTH || surface->h < STRIP_MIN_HEIGHT) {
        std::snprintf(reason, reason_size, "image is %dx%d pixels, the least size is %dx%d",
                      surface->w, surface->h, STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
        return false;
    }
    return true;
}

bool strip_format_warning(const SDL_Surface* surface, char* text, std::size_t text_size) {
    const SDL_PixelFormat* format = surface->format;
    const SDL_Palette* palette = format->palette;
    // Depth is not compared, so a 32-bit surface with these masks and no alpha also passes without
    // a warning.
    if (palette == nullptr && format->Rmask == 0xFF0000 && format->Gmask == 0x00FF00 &&
        format->Bmask == 0x0000FF && format->Amask == 0) {
        return false;
    }
    char palette_note[48] = "";
    if (palette != nullptr) {
        std::snprintf(palette_note, sizeof palette_note, " and a palette of %d colours",
                      palette->ncolors);
    }
    std::snprintf(text, text_size,
                  "warning: channel masks R 0x%08x G 0x%08x B 0x%08x A 0x%08x%s, not those of a "
                  "24-bit BMP (R 0x00ff0000 G 0x0000ff00 B 0x000000ff A 0); raw pixel values are "
                  "read as 0xRRGGBB all the same, so colours may come out wrong. Save it as a "
                  "24-bit BMP: see \"Changing the artwork with fontconv\" in README.md",
                  static_cast<unsigned>(format->Rmask), static_cast<unsigned>(format->Gmask),
                  static_cast<unsigned>(format->Bmask), static_cast<unsigned>(format->Amask),
                  palette_note);
    return true;
}

// Both outputs grow side by side with no bounds check, relying on fixed glyph lengths. The PC
// table takes 64 * 146 bytes plus 63 two-byte separators, 9470; the listing takes 64 * 122, 7808.
// A change to any text piece must change the matching size constant. Neither array gets a
// terminator, so use them by size, not as strings.
void convert_strip(SDL_Surface* surface, glyph_tables& tables) {
    char* pc = tables.pc;
    char* fpga = tables.fpga;
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        if (g != 0) {
            pc = put_text(pc, ",\n");
        }
        pc = put_pc_glyph(pc, surface, g);
        fpga = put_fpga_glyph(fpga, surface, g);
    }
}
