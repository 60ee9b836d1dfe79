// The window's icon, drawn from the icon picture file that the installed icons come from.
#include "platform/window_icon.h"

#include <cstdio>
#include <cstring>

#include "platform/render.h"

namespace {

// Every line of data/icon-pictures.txt: letter lines "tile L N", picture headers
// "picture S...", and the rows of tile letters under each header.
constexpr const char* ICON_PICTURE_LINES[] = {
#include "icon-pictures.txt"
};
constexpr int LINE_COUNT = sizeof ICON_PICTURE_LINES / sizeof ICON_PICTURE_LINES[0];

// The tile number that letter stands for in the picture file, or -1.
int tile_of_letter(char letter) {
    for (const char* line : ICON_PICTURE_LINES) {
        char defined = 0;
        int tile = -1;
        if (std::sscanf(line, "tile %c %d", &defined, &tile) == 2 && defined == letter &&
            tile >= 0 && tile < TILE_COUNT) {
            return tile;
        }
    }
    return -1;
}

// True when line is a picture header that names size among its sizes.
bool picture_has_size(const char* line, int size) {
    if (std::strncmp(line, "picture", 7) != 0) {
        return false;
    }
    for (const char* rest = line + 7; *rest != '\0';) {
        int value = 0;
        int used = 0;
        if (std::sscanf(rest, " %d%n", &value, &used) != 1) {
            return false;
        }
        if (value == size) {
            return true;
        }
        rest += used;
    }
    return false;
}

}  // namespace

SDL_Surface* make_window_icon() {
    SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, 32,
                                             0x00FF0000, 0x0000FF00, 0x000000FF, 0);
    if (icon == nullptr) {
        return nullptr;
    }
    SDL_FillRect(icon, nullptr, 0);
    int first = 0;
    while (first < LINE_COUNT && !picture_has_size(ICON_PICTURE_LINES[first], WINDOW_ICON_SIZE)) {
        ++first;
    }
    // The rows follow their header; a row longer or more numerous than the picture is cut.
    constexpr int TILES_ACROSS = WINDOW_ICON_SIZE / TILE_SIZE;
    for (int row = 0; row < TILES_ACROSS && first + 1 + row < LINE_COUNT; ++row) {
        const char* letters = ICON_PICTURE_LINES[first + 1 + row];
        for (int column = 0; column < TILES_ACROSS && letters[column] != '\0'; ++column) {
            const int tile = tile_of_letter(letters[column]);
            if (tile < 0) {
                continue;
            }
            for (int py = 0; py < TILE_SIZE; ++py) {
                for (int px = 0; px < TILE_SIZE; ++px) {
                    const int c = tile_bit_map[tile][py][px];
                    DrawPixel(icon, column * TILE_SIZE + px, row * TILE_SIZE + py, color_plate_r[c],
                              color_plate_g[c], color_plate_b[c]);
                }
            }
        }
    }
    return icon;
}

void set_window_icon() {
    // SDL keeps the icon for the window it opens later, so the surface stays for the whole run.
    static SDL_Surface* icon = make_window_icon();
    if (icon != nullptr) {
        SDL_WM_SetIcon(icon, nullptr);
    }
}
