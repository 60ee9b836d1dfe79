// Fuzz target: arbitrary file bytes through the BMP size check, the image loader, the strip check,
// the format warning and both tables: the program's path, from memory instead of a file.
#include <SDL.h>
#include <SDL_image.h>

#include <cstddef>
#include <cstdint>

#include "convert.h"
#include "strip_file.h"

namespace {

// Built once: the tables are too large for the fuzzer's stack frames to want them each call.
glyph_tables tables;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char reason[128];
    if (!bmp_claim_acceptable(data, size, size, reason, sizeof reason)) {
        return 0;
    }
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (source == nullptr) {
        return 0;
    }
    // The type hint the program gives, from the name "font2.bmp".
    SDL_Surface* strip = IMG_LoadTyped_RW(source, 1, const_cast<char*>("bmp"));
    if (strip == nullptr) {
        return 0;
    }
    char warning[512];
    if (strip_usable(strip, reason, sizeof reason)) {
        strip_format_warning(strip, warning, sizeof warning);
        convert_strip(strip, tables);
    }
    SDL_FreeSurface(strip);
    return 0;
}
