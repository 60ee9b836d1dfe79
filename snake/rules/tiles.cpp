// Tile maps and text.
#include "rules/tiles.h"

// Holds the picture and the field as two grids of tile numbers. Text and single tiles go through
// one write that updates both, so drawing and rules see the same cell. The obstacle test works on
// tile numbers alone, without reading either grid.
int background_tile_map[MAP_CELLS];
int arena[MAP_CELLS];

namespace {

struct SignTile {
    char sign;
    int tile;
};

constexpr SignTile SIGN_TILES[] = {
    {'!', TILE_EXCLAMATION}, {',', TILE_COMMA}, {'-', TILE_HYPHEN},    {'.', TILE_FULL_STOP},
    {'/', TILE_SLASH},       {':', TILE_COLON}, {';', TILE_SEMICOLON}, {'?', TILE_QUESTION_MARK},
};

}  // namespace

int tile_for_char(char c) {
    if (c >= '0' && c <= '9') {
        return TILE_DIGIT_0 + (c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        // Letters are consecutive tiles, so 'C' gives 10 + 2 = 12.
        return TILE_LETTER_A + (c - 'A');
    }
    for (const SignTile& sign : SIGN_TILES) {
        if (sign.sign == c) {
            return sign.tile;
        }
    }
    return -1;
}

void set_tile(int x, int y, int tile) {
    // Cells of a column lie together: (5, 2) is element 5 * 60 + 2 = 302.
    background_tile_map[x * MAP_HEIGHT + y] = tile;
    arena[x * MAP_HEIGHT + y] = tile;
}

void print_string(const char* text, int x, int y) {
    for (; *text != '\0'; ++text, ++x) {
        const int tile = tile_for_char(*text);
        if (tile >= 0) {
            set_tile(x, y, tile);
        }
    }
}

bool is_obstacle(int tile) {
    return tile == TILE_TYPE_WALL || is_player_tile(0, tile) || is_player_tile(1, tile);
}

bool is_player_tile(int player_index, int tile) {
    return tile == TILE_TYPE_PLAYER[player_index] || tile == TILE_TYPE_PLAYER_BIG[player_index] ||
           tile == TILE_TYPE_PLAYER_SMALL[player_index] ||
           tile == TILE_TYPE_DOUBLE_STRENGTH[player_index];
}
