// draw_strip: draws the glyph strip of the game's tiles from its artwork data file, as a 24-bit
// BMP that fontconv turns back into the same data file. Separator columns and the top row get
// the marker colour, which fontconv ignores there.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bmp_writer.h"
#include "convert.h"

namespace {

constexpr int VALUES_PER_GLYPH = GLYPH_SIZE * GLYPH_SIZE;
constexpr int VALUE_COUNT = GLYPH_COUNT * VALUES_PER_GLYPH;

// The pixel that fontconv reads back as value v: 8 is the marker, 0..7 the full-intensity
// colours of the classes 4*red + 2*green + blue.
std::uint32_t pixel_for_value(int v) {
    if (v == MARKER_INDEX) {
        return MARKER_COLOUR;
    }
    return ((v & 4) != 0 ? 0xFF0000u : 0) | ((v & 2) != 0 ? 0x00FF00u : 0) |
           ((v & 1) != 0 ? 0x0000FFu : 0);
}

// Reads the table's colour values in file order (glyph, row, column). False after reporting.
bool read_values(const char* path, std::vector<int>& values) {
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) {
        if (ch >= '0' && ch <= '9') {
            values.push_back(ch - '0');
        }
    }
    std::fclose(file);
    for (const int v : values) {
        if (v > MARKER_INDEX) {
            std::fprintf(stderr, "draw_strip: %s: colour value %d is not 0 to 8\n", path, v);
            return false;
        }
    }
    if (values.size() != VALUE_COUNT) {
        std::fprintf(stderr, "draw_strip: %s: %zu colour values, expected %d\n", path,
                     values.size(), VALUE_COUNT);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: draw_strip ARTWORK_DATA_FILE OUTPUT.bmp\n");
        return 2;
    }
    std::vector<int> values;
    if (!read_values(argv[1], values)) {
        return 1;
    }
    std::vector<std::uint32_t> pixels(STRIP_MIN_WIDTH * STRIP_MIN_HEIGHT, MARKER_COLOUR);
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        for (int r = 0; r < GLYPH_SIZE; ++r) {
            for (int c = 0; c < GLYPH_SIZE; ++c) {
                const int v = values[g * VALUES_PER_GLYPH + r * GLYPH_SIZE + c];
                pixels[(r + 1) * STRIP_MIN_WIDTH + GLYPH_BAND * g + c] = pixel_for_value(v);
            }
        }
    }
    if (!write_bytes(argv[2], encode_bmp(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 24, pixels))) {
        std::perror(argv[2]);
        return 1;
    }
    return 0;
}
