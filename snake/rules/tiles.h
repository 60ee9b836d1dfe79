// Tile maps and text: the 80x60 grid of tile numbers that is both the picture and the field.
#pragma once

// Size of the grid in cells; cell (x, y) is element x * MAP_HEIGHT + y of each map.
inline constexpr int MAP_WIDTH = 80;
inline constexpr int MAP_HEIGHT = 60;
inline constexpr int MAP_CELLS = MAP_WIDTH * MAP_HEIGHT;
inline constexpr int TILE_COUNT = 64;

// Text tiles: digits, letters A..Z, and the eight signs.
inline constexpr int TILE_DIGIT_0 = 0;
inline constexpr int TILE_LETTER_A = 10;
inline constexpr int TILE_EXCLAMATION = 36;
inline constexpr int TILE_COMMA = 37;
inline constexpr int TILE_HYPHEN = 38;
inline constexpr int TILE_FULL_STOP = 39;
inline constexpr int TILE_SLASH = 40;
inline constexpr int TILE_COLON = 41;
inline constexpr int TILE_SEMICOLON = 42;
inline constexpr int TILE_QUESTION_MARK = 43;

// Floor, wall and the energy-bar tiles.
inline constexpr int TILE_TYPE_EMPTY = 51;
inline constexpr int TILE_TYPE_WALL = 54;
inline constexpr int TILE_TYPE_BAR_EMPTY = 59;
inline constexpr int TILE_TYPE_BAR_FULL = 60;
inline constexpr int TILE_TYPE_BAR_LEFT = 61;
inline constexpr int TILE_TYPE_BAR_RIGHT_FULL = 62;
inline constexpr int TILE_TYPE_BAR_RIGHT = 63;

// Per-player tiles, indexed by player (0 for player 1, 1 for player 2).
inline constexpr unsigned char TILE_TYPE_PLAYER[2] = {50, 49};
inline constexpr unsigned char TILE_TYPE_PLAYER_BIG[2] = {48, 47};
inline constexpr unsigned char TILE_TYPE_PLAYER_SMALL[2] = {46, 45};
inline constexpr unsigned char TILE_TYPE_DOUBLE_STRENGTH[2] = {53, 52};

// The picture that the renderer draws; written only by set_tile.
extern int background_tile_map[MAP_CELLS];
// The field as the rules see it; read only through get_tile_type, written only by set_tile.
extern int arena[MAP_CELLS];

// Writes tile into cell (x, y) of both maps. The caller keeps the cell inside the map and the
// tile inside 0..63.
void set_tile(int x, int y, int tile);

// The tile number last written at cell (x, y), which must lie inside the map. Inline: the
// computer opponent reads the whole field at every decision.
inline unsigned char get_tile_type(int x, int y) {
    return static_cast<unsigned char>(arena[x * MAP_HEIGHT + y] & 0xFF);
}

// The tile of one byte of text (digit, capital or one of the eight signs), or -1 when the byte
// has none.
int tile_for_char(char c);

// Writes text into row y from column x, one column per byte. Digits, capitals and the eight
// signs get their tiles; every other byte (space and TAB included) leaves its cell as it was.
void print_string(const char* text, int x, int y);

// True for the nine tiles that stop a snake: the wall and every player tile.
bool is_obstacle(int tile);

// True when tile is one of player's own tiles (body, pulsing head or blink).
bool is_player_tile(int player_index, int tile);
