// Reading pixels in place at every depth, and refusing a depth that cannot be read.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "convert.h"

namespace {

// Places known bytes in SDL surfaces and checks what getpixel reads back, then gives a surface
// pixel sizes outside one to four bytes and checks that getpixel yields 0 and strip_usable
// refuses. Every expected value comes from the bytes in memory order, so the tests depend on
// neither channel masks nor palettes.
struct depth_case {
    int bits;
    Uint8 bytes[4];  // the pixel's bytes in memory order
    Uint32 value;
};

}  // namespace

TEST(Getpixel, ReadsEachDepthInPlaceAtItsRowAndColumn) {
    Uint16 word16 = 0;
    Uint32 word32 = 0;
    const Uint8 bytes[4] = {0x11, 0x22, 0x33, 0x44};
    std::memcpy(&word16, bytes, 2);
    std::memcpy(&word32, bytes, 4);
    // The 16 and 32 bit values follow the host's byte order; the 24 bit one is low byte first on
    // every host.
    const depth_case cases[] = {
        {8, {0x11, 0x22, 0x33, 0x44}, 0x11},
        {16, {0x11, 0x22, 0x33, 0x44}, word16},  // native byte order
        {24, {0x11, 0x22, 0x33, 0x44}, 0x332211},
        {32, {0x11, 0x22, 0x33, 0x44}, word32},
    };
    for (const depth_case& d : cases) {
        SCOPED_TRACE(d.bits);
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, d.bits, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        auto* pixels = static_cast<Uint8*>(surface->pixels);
        // The 0xEE filler makes a read of the wrong row or column, or of a byte too many, show up
        // in the value.
        std::memset(pixels, 0xEE, static_cast<std::size_t>(surface->pitch) * surface->h);
        const int bpp = d.bits / 8;
        // Rows are stepped by pitch because SDL pads them: at 24 bits five pixels take 15 bytes,
        // the pitch is 16 and the offset is 2 * 16 + 3 * 3 = 41.
        std::memcpy(pixels + 2 * surface->pitch + 3 * bpp, d.bytes, bpp);
        EXPECT_EQ(getpixel(surface, 3, 2), d.value);
        SDL_FreeSurface(surface);
    }
}

TEST(Getpixel, OtherDepthsReadAsZeroAndAreRefusedBeforeConversion) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 32, 0, 0, 0, 0);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    // With all bytes set, a result of 0 below cannot have come from the pixels.
    std::memset(surface->pixels, 0xFF, static_cast<std::size_t>(surface->pitch) * surface->h);
    const Uint8 real_bpp = surface->format->BytesPerPixel;
    for (const Uint8 bpp : {0, 5, 8}) {
        SCOPED_TRACE(static_cast<int>(bpp));
        surface->format->BytesPerPixel = bpp;
        EXPECT_EQ(getpixel(surface, 10, 1), 0u);
        char reason[128] = "";
        EXPECT_FALSE(strip_usable(surface, reason, sizeof reason));
        EXPECT_NE(std::strstr(reason, "bytes per pixel"), nullptr) << reason;
    }
    // The same surface must pass once its true size is back, which shows that the size alone
    // caused the refusals.
    surface->format->BytesPerPixel = real_bpp;
    char reason[128] = "";
    EXPECT_TRUE(strip_usable(surface, reason, sizeof reason)) << reason;
    SDL_FreeSurface(surface);
}
