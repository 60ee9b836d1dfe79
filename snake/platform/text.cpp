// Text and boxes in tiles.
#include "platform/text.h"

#include <cstring>

#include "platform/render.h"
#include "rules/tiles.h"

void blit_text(SDL_Surface* surface, const char* text, int x, int y) {
    for (; *text != '\0' && x < MAP_WIDTH; ++text, ++x) {
        const int tile = tile_for_char(*text);
        blit_tile(surface, tile >= 0 ? tile : TILE_TYPE_EMPTY, x, y);
    }
}

void blit_centred_text(SDL_Surface* surface, const char* text, int left, int right, int y) {
    const int room = right - left + 1;
    const int length = static_cast<int>(std::strlen(text));
    const int shown = length < room ? length : room;
    // Holds one map row and its terminator, so left to right may span at most MAP_WIDTH columns.
    char cut[MAP_WIDTH + 1];
    std::memcpy(cut, text, static_cast<std::size_t>(shown));
    cut[shown] = '\0';
    // An odd spare cell goes to the right: 5 characters in columns 0 to 9 start at column 2.
    blit_text(surface, cut, left + (room - shown) / 2, y);
}

void blit_framed_box(SDL_Surface* surface, int left, int top, int right, int bottom) {
    for (int x = left; x <= right; ++x) {
        for (int y = top; y <= bottom; ++y) {
            // A box under three cells wide or high has no inside, so it is all wall.
            const bool edge = x == left || x == right || y == top || y == bottom;
            blit_tile(surface, edge ? TILE_TYPE_WALL : TILE_TYPE_EMPTY, x, y);
        }
    }
}
