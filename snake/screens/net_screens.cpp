// Network play's texts on the screen.
#include "screens/net_screens.h"

#include <cstdio>
#include <cstring>

#include "platform/render.h"
#include "platform/text.h"
#include "rules/tiles.h"

namespace {

// Keeps its own copy of a few lines of text and draws them, centred, at each frame until their
// time is up. Setting lines replaces the former set, text, colours and countdown together; each
// draw takes one frame off the countdown unless the lines stay for ever. A count of zero is what
// marks nothing to show, so clearing only resets that.
constexpr int COLOUR_TILES = 3;

char shown[NET_SCREEN_LINES][NET_SCREEN_WIDTH + 1];
int shown_colour[NET_SCREEN_LINES];
int shown_count = 0;
unsigned long frames_left = 0;
bool for_ever = false;

// Copies text into line in the tile alphabet: capitals for lower-case letters, a space for
// anything without a tile.
void to_tile_alphabet(const char* text, char (&line)[NET_SCREEN_WIDTH + 1]) {
    int n = 0;
    for (; text[n] != '\0' && n < NET_SCREEN_WIDTH; ++n) {
        char c = text[n];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        line[n] = tile_for_char(c) >= 0 ? c : ' ';
    }
    line[n] = '\0';
}

}  // namespace

void set_net_screen_lines(const char* const* lines, const int* colour_of, int count,
                          unsigned long frames) {
    shown_count = count < NET_SCREEN_LINES ? count : NET_SCREEN_LINES;
    for (int i = 0; i < shown_count; ++i) {
        to_tile_alphabet(lines[i], shown[i]);
        shown_colour[i] = colour_of != nullptr ? colour_of[i] : -1;
    }
    // NET_SCREEN_FOR_EVER is 0, so this flag must keep a countdown of 0 from reading as run out.
    for_ever = frames == NET_SCREEN_FOR_EVER;
    frames_left = frames;
}

void clear_net_screen_lines() {
    shown_count = 0;
}

void draw_net_screen(SDL_Surface* surface) {
    if (shown_count == 0) {
        return;
    }
    if (!for_ever) {
        // Tested before the countdown, so frames = 2 draws on two calls and the third takes the
        // lines down.
        if (frames_left == 0) {
            shown_count = 0;
            return;
        }
        --frames_left;
    }
    for (int i = 0; i < shown_count; ++i) {
        const int colour = shown_colour[i];
        const int length = static_cast<int>(std::strlen(shown[i]));
        // Three colour tiles and a gap: a text of 10 characters takes 14 cells.
        const int width = length + (colour >= 0 ? COLOUR_TILES + 1 : 0);
        const int left = (MAP_WIDTH - width) / 2;
        const int y = NET_SCREEN_TOP + i;
        for (int x = left - 1; x <= left + width; ++x) {
            blit_tile(surface, TILE_TYPE_EMPTY, x, y);
        }
        int x = left;
        if (colour >= 0) {
            for (int k = 0; k < COLOUR_TILES; ++k) {
                blit_tile(surface, TILE_TYPE_PLAYER[colour], x++, y);
            }
            ++x;
        }
        blit_text(surface, shown[i], x, y);
    }
}
