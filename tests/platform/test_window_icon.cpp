// Tests of the window icon: it is the same picture as the installed 32-pixel icon, which
// data/make-icon draws from the same picture file and artwork on its own.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/window_icon.h"

namespace {

// The colour of pixel (x, y) of a surface, as 0xRRGGBB.
Uint32 rgb_at(SDL_Surface* surface, int x, int y) {
    Uint32 value = 0;
    const Uint8* where = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch +
                         x * surface->format->BytesPerPixel;
    for (int i = 0; i < surface->format->BytesPerPixel; ++i) {
        value |= static_cast<Uint32>(where[i]) << (8 * i);
    }
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

TEST(WindowIcon, IsTheInstalledThirtyTwoPixelIconPixelForPixel) {
    SDL_Surface* installed = IMG_Load(ICON_32_FILE);
    ASSERT_NE(installed, nullptr) << ICON_32_FILE << ": " << IMG_GetError();
    SDL_Surface* icon = make_window_icon();
    ASSERT_NE(icon, nullptr);
    ASSERT_EQ(icon->w, installed->w);
    ASSERT_EQ(icon->h, installed->h);
    int differences = 0;
    for (int y = 0; y < icon->h; ++y) {
        for (int x = 0; x < icon->w; ++x) {
            if (rgb_at(icon, x, y) != rgb_at(installed, x, y) && differences++ == 0) {
                ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex
                              << rgb_at(icon, x, y) << " instead of " << rgb_at(installed, x, y);
            }
        }
    }
    EXPECT_EQ(differences, 0);
    SDL_FreeSurface(icon);
    SDL_FreeSurface(installed);
}

}  // namespace
