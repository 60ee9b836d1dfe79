// Presentation in a web browser.
#include "platform/web/web_present.h"

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>

#include "platform/render.h"

namespace {

// A pixel as the page's ImageData holds it: red, green, blue and alpha bytes in memory order.
constexpr std::uint32_t page_pixel(unsigned char r, unsigned char g, unsigned char b) {
    return 0xFF000000U | std::uint32_t{b} << 16 | std::uint32_t{g} << 8 | r;
}

std::uint32_t frame[SCREEN_HEIGHT][SCREEN_WIDTH];
std::uint32_t tile_pixels[TILE_COUNT][TILE_SIZE][TILE_SIZE];

enum class Drawing { unknown, one_picture, emulation_blits };
Drawing drawing = Drawing::unknown;

EM_JS(int, page_asks_for_emulation_blits, (), { return Module.emulationBlits ? 1 : 0; });

// Puts the picture of width x height pixels at pixels onto the page's canvas, with one
// ImageData kept for good.
EM_JS(void, put_picture, (const void* pixels, int width, int height), {
    const context = Module.canvas.getContext('2d');
    if (!Module.framePicture) {
        Module.framePicture = context.createImageData(width, height);
    }
    Module.framePicture.data.set(HEAPU8.subarray(pixels, pixels + width * height * 4));
    context.putImageData(Module.framePicture, 0, 0);
});

// Tells the page, when it listens (the tests and the benchmark do), that a frame was shown.
EM_JS(void, tell_frame_shown, (), {
    if (Module.onFrameShown) {
        Module.onFrameShown();
    }
});

// How the screen is drawn, asked of the page once.
Drawing chosen_drawing() {
    if (drawing == Drawing::unknown) {
        drawing =
            page_asks_for_emulation_blits() != 0 ? Drawing::emulation_blits : Drawing::one_picture;
        for (int t = 0; t < TILE_COUNT; ++t) {
            for (int y = 0; y < TILE_SIZE; ++y) {
                for (int x = 0; x < TILE_SIZE; ++x) {
                    const int c = tile_bit_map[t][y][x];
                    tile_pixels[t][y][x] =
                        page_pixel(color_plate_r[c], color_plate_g[c], color_plate_b[c]);
                }
            }
        }
    }
    return drawing;
}

}  // namespace

bool web_draw_tile(int t, int x, int y) {
    if (chosen_drawing() != Drawing::one_picture) {
        return false;
    }
    for (int row = 0; row < TILE_SIZE; ++row) {
        std::uint32_t* out = &frame[y * TILE_SIZE + row][x * TILE_SIZE];
        for (int column = 0; column < TILE_SIZE; ++column) {
            out[column] = tile_pixels[t][row][column];
        }
    }
    return true;
}

// The emulation's SDL_Flip does nothing (its blits draw on the canvas at once); this one shows
// the frame's picture when the screen is drawn into it.
extern "C" int SDL_Flip(SDL_Surface* surface) {
    if (surface == screen && chosen_drawing() == Drawing::one_picture) {
        put_picture(frame, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
    tell_frame_shown();
    return 0;
}
