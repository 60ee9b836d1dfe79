// Writes the fuzzer's seed images into a folder: small BMPs of 8, 24 and 32 bits, a full strip of
// each depth and of 16 bits, too-small strips and truncated files.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "convert.h"

namespace {

// A w x h image whose pixels run through all colour classes, with a marker pixel now and then.
std::vector<std::uint32_t> mixed_pixels(int width, int height, int bits) {
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < width * height; ++i) {
        const int cls = i % 8;
        std::uint32_t rgb =
            (cls & 4 ? 0xFF0000u : 0) | (cls & 2 ? 0xFF00u : 0) | (cls & 1 ? 0xFFu : 0);
        if (i % 13 == 0) {
            rgb = MARKER_COLOUR;
        }
        pixels.push_back(bits == 8 ? static_cast<std::uint32_t>(i % 256) : rgb);
    }
    return pixels;
}

struct seed {
    const char* name;
    int width;
    int height;
    int bits;
    std::size_t keep;  // bytes kept from the encoded file, 0 for all
};

constexpr seed SEEDS[] = {
    {"strip24.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 24, 0},
    {"strip32.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 32, 0},
    {"strip8.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 8, 0},
    {"strip16.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 16, 0},
    {"tiny24.bmp", 1, 1, 24, 0},
    {"tiny32.bmp", 2, 2, 32, 0},
    {"tiny8.bmp", 3, 1, 8, 0},
    {"narrow24.bmp", STRIP_MIN_WIDTH - 1, STRIP_MIN_HEIGHT, 24, 0},
    {"short24.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT - 1, 24, 0},
    {"truncated24.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 24, 8000},
    {"truncated8.bmp", STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 8, 600},
    {"header-only.bmp", 16, 16, 24, 54},
};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    for (const seed& s : SEEDS) {
        std::vector<std::uint8_t> bytes =
            encode_bmp(s.width, s.height, s.bits, mixed_pixels(s.width, s.height, s.bits));
        if (s.keep != 0 && s.keep < bytes.size()) {
            bytes.resize(s.keep);
        }
        const std::string path = std::string(argv[1]) + "/" + s.name;
        if (!write_bytes(path.c_str(), bytes)) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
