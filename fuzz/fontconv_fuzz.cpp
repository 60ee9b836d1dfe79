// Fuzz target: arbitrary file bytes through the image loader, the strip check and both tables.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>

#include "convert.h"

namespace {

// Built once: the tables are too large for the fuzzer's stack frames to want them each call.
glyph_tables tables;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr) {
        return 0;
    }
    SDL_Surface* strip = IMG_Load_RW(source, 1);
    if (strip == nullptr) {
        return 0;
    }
    char reason[128];
    if (strip_usable(strip, reason, sizeof reason)) {
        convert_strip(strip, tables);
    }
    SDL_FreeSurface(strip);
    return 0;
}
