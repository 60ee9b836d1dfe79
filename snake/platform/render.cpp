// Screen renderer and tile artwork.
#include "platform/render.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/shutdown.h"

SDL_Surface* screen = nullptr;
Uint32 screen_flags = 0;
void (*draw_over_map)(SDL_Surface* surface) = nullptr;

const unsigned char color_plate_r[COLOR_COUNT] = {0, 0, 0, 0, 255, 255, 255, 255, 0};
const unsigned char color_plate_g[COLOR_COUNT] = {0, 0, 255, 255, 0, 0, 255, 255, 0};
const unsigned char color_plate_b[COLOR_COUNT] = {0, 255, 0, 255, 0, 255, 0, 255, 0};

const unsigned char tile_bit_map[TILE_COUNT][TILE_SIZE][TILE_SIZE] = {
#include "bitmap-pc.txt"
};

SDL_Surface* bitMaps[TILE_COUNT];
int bitMapInitialized[TILE_COUNT];

namespace {

constexpr int SCREEN_BPP = 32;

}  // namespace

bool set_video_mode() {
    SDL_Surface* set = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, screen_flags);
    if (set == nullptr) {
        return false;
    }
    screen = set;
    return true;
}

void init_screen() {
    if (!set_video_mode()) {
        printf("Unable to setup\tthe\tvideo: %s\n", SDL_GetError());
        end_program(1);
    }
}

namespace {

// Builds the surface of tile t from the artwork. Returns false, leaving the tile unbuilt, when SDL
// cannot create the surface.
bool build_tile(int t) {
    SDL_Surface* tile = SDL_CreateRGBSurface(0, TILE_SIZE, TILE_SIZE, 32, 0x000000FF, 0x0000FF00,
                                             0x00FF0000, 0xFF000000);
    if (tile == nullptr) {
        return false;
    }
    backend_open_tile_pixels(tile);
    for (int px = 0; px < TILE_SIZE; ++px) {
        for (int py = 0; py < TILE_SIZE; ++py) {
            const int c = tile_bit_map[t][py][px];
            DrawPixel(tile, px, py, color_plate_r[c], color_plate_g[c], color_plate_b[c]);
        }
    }
    backend_close_tile_pixels(tile);
    // Every pixel is opaque, so the blit can copy instead of blending: the picture is the same.
    SDL_SetAlpha(tile, 0, SDL_ALPHA_OPAQUE);
    // In the display's own pixel format a blit copies rows without converting each pixel. Both
    // formats hold 8 bits a channel, so the colours stay exact; without a copy the tile keeps its
    // first format, which blits to the same picture, only slower.
    SDL_Surface* in_display_format = SDL_DisplayFormat(tile);
    if (in_display_format != nullptr) {
        SDL_FreeSurface(tile);
        tile = in_display_format;
    }
    bitMaps[t] = tile;
    bitMapInitialized[t] = 1;
    return true;
}

}  // namespace

bool blit_tile(SDL_Surface* surface, int t, int x, int y) {
    if (surface == screen && backend_draw_screen_tile(t, x, y)) {
        return true;
    }
    if (bitMapInitialized[t] == 0 && !build_tile(t)) {
        return false;
    }
    SDL_Rect where;
    where.x = static_cast<Sint16>(x * TILE_SIZE);
    where.y = static_cast<Sint16>(y * TILE_SIZE);
    where.w = 0;
    where.h = 0;
    SDL_UpperBlit(bitMaps[t], nullptr, surface, &where);
    return true;
}

void paint_map(SDL_Surface* surface) {
    // A tile whose surface cannot be created is tried once per call; its cells stay undrawn in
    // this frame and the next call tries again.
    bool build_failed[TILE_COUNT] = {};
    const int* cell = background_tile_map;
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            const int t = *cell++;
            if (!build_failed[t] && !blit_tile(surface, t, x, y)) {
                build_failed[t] = true;
            }
        }
    }
}

void drawScreen(SDL_Surface* surface) {
    paint_map(surface);
    if (draw_over_map != nullptr) {
        draw_over_map(surface);
    }
    SDL_Flip(surface);
}

void DrawPixel(SDL_Surface* surface, int x, int y, unsigned char r, unsigned char g,
               unsigned char b) {
    const Uint32 value = SDL_MapRGB(surface->format, r, g, b);
    Uint8* where = static_cast<Uint8*>(surface->pixels) + y * surface->pitch +
                   x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
        case 1:
            *where = static_cast<Uint8>(value);
            break;
        case 2: {
            const Uint16 word = static_cast<Uint16>(value);
            std::memcpy(where, &word, sizeof word);
            break;
        }
        case 3:
            where[0] = static_cast<Uint8>(value);
            where[1] = static_cast<Uint8>(value >> 8);
            where[2] = static_cast<Uint8>(value >> 16);
            break;
        case 4:
            std::memcpy(where, &value, sizeof value);
            break;
        default:
            break;
    }
}
