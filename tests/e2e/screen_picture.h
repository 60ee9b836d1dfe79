// What the game window should show, worked out independently of the game's code: the artwork
// read from its data file, tile maps drawn as pictures, and screenshots read back as tiles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "x_session.h"

inline constexpr int MAP_COLUMNS = 80;
inline constexpr int MAP_ROWS = 60;
inline constexpr int TILE_PIXELS = 8;
inline constexpr int TILE_COUNT = 64;

inline constexpr int TILE_FLOOR = 51;
inline constexpr int TILE_WALL = 54;
inline constexpr int TILE_BAR_EMPTY = 59;
inline constexpr int TILE_BAR_FULL = 60;
inline constexpr int TILE_BAR_LEFT = 61;
inline constexpr int TILE_BAR_RIGHT_FULL = 62;
inline constexpr int TILE_BAR_RIGHT = 63;
inline constexpr int NO_TILE = -1;

// Colour indices of every tile, [tile][row][column].
using Artwork =
    std::array<std::array<std::array<std::uint8_t, TILE_PIXELS>, TILE_PIXELS>, TILE_COUNT>;

// A tile number per cell, [column][row].
using TileMap = std::array<std::array<int, MAP_ROWS>, MAP_COLUMNS>;

// Reads the brace table of colour indices (64 tiles of 8 rows of 8 values); false with a
// message in error when the file cannot be read or does not hold exactly that many values.
bool load_artwork(const std::string& path, Artwork& artwork, std::string& error);

// The tile of a text character, or NO_TILE for one that leaves its cell unchanged.
int character_tile(char c);

// Writes text into row y from column x, one column per character, skipping the characters
// without a tile.
void write_text(TileMap& map, const std::string& text, int x, int y);

// The bare arena: floor everywhere, walls on rows 4 and 59 and columns 0 and 79 below row 3.
TileMap bordered_arena();

// The title screen's map: the bare arena with the three title lines.
TileMap title_screen_map();

// Draws a map with the artwork, every pixel in its colour from the nine-colour table.
Picture draw_map(const TileMap& map, const Artwork& artwork);

// The picture enlarged factor times in both directions, each pixel becoming a square.
Picture enlarge(const Picture& picture, int factor);

// Counts the pixels in which two pictures of the same size differ (all of them if the sizes
// differ), and gives the first one in first_x, first_y.
int count_differences(const Picture& a, const Picture& b, int& first_x, int& first_y);

// True when cell (x, y) of the picture is exactly the artwork of tile.
bool cell_shows(const Picture& picture, const Artwork& artwork, int x, int y, int tile);

// The tile whose artwork the cell shows exactly, or NO_TILE when none matches.
int tile_at(const Picture& picture, const Artwork& artwork, int x, int y);

// The text that row y shows from column x on, n characters long: '#' for a cell that is not a
// character tile, ' ' for floor.
std::string text_at(const Picture& picture, const Artwork& artwork, int x, int y, int n);
