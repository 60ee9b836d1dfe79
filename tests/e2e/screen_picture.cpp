// Expected pictures of the game window and tile recognition in screenshots.
#include "screen_picture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Rows 0 to 3 lie above the field and get no border. FIELD_BOTTOM is the last map row, MAP_ROWS -
// 1, so the two must change together.
constexpr int FIELD_TOP = 4;
constexpr int FIELD_BOTTOM = 59;
constexpr int DIGIT_TILES = 0;
constexpr int LETTER_TILES = 10;

struct SignTile {
    char sign;
    int tile;
};
// These numbers follow on from digits 0 to 9 and letters 10 to 35. No tile stands for two
// characters, which lets text_at turn a tile back into its character.
constexpr SignTile SIGN_TILES[] = {{'!', 36}, {',', 37}, {'-', 38}, {'.', 39},
                                   {'/', 40}, {':', 41}, {';', 42}, {'?', 43}};

struct TitleLine {
    const char* text;
    int x, y;
};
// A tab has no tile but takes a column, as a space does: in the first line P stands at column 27,
// the tab at 32 and F at 33.
constexpr TitleLine TITLE_LINES[] = {
    {"PRESS\tF1 FOR 1 PLAYER\tGAME", 27, 28},
    {"PRESS\tF2 FOR 2 PLAYER\tGAME", 27, 29},
    {"DURING GAME PLAY,\tPRESS F10 TO RESTART", 21, 32},
};

// Colour index i: full red with bit 2, green with bit 1, blue with bit 0; index 8 is black.
std::array<std::uint8_t, 3> colour_of(int index) {
    // Black has two indices, 0 and 8, so a comparison of pixels cannot tell them apart.
    if (index > 7) {
        return {0, 0, 0};
    }
    return {static_cast<std::uint8_t>((index & 4) != 0 ? 255 : 0),
            static_cast<std::uint8_t>((index & 2) != 0 ? 255 : 0),
            static_cast<std::uint8_t>((index & 1) != 0 ? 255 : 0)};
}

const std::uint8_t* pixel(const Picture& picture, int x, int y) {
    // Pixels are packed row by row, three bytes each with no padding. Nothing checks x and y, so
    // callers must stay inside the picture.
    return &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
}

}  // namespace

bool load_artwork(const std::string& path, Artwork& artwork, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<int> values;
    // Only runs of digits count and all else separates them: "{3, 12}" gives 3 and 12. Digits
    // inside a comment in the file would count as values too.
    for (size_t i = 0; i < text.size();) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
            size_t end = i;
            // stoi sets end to the length of the number, counted from i, so the next step lands
            // just behind it.
            values.push_back(std::stoi(text.substr(i), &end));
            i += end;
        } else {
            ++i;
        }
    }
    constexpr size_t expected = static_cast<size_t>(TILE_COUNT) * TILE_PIXELS * TILE_PIXELS;
    // Checked before artwork is touched: a wrong count leaves it as it was, and the loops below
    // use up exactly 64 * 8 * 8 = 4096 values.
    if (values.size() != expected) {
        error = path + ": holds " + std::to_string(values.size()) + " values instead of " +
                std::to_string(expected);
        return false;
    }
    size_t next = 0;
    for (auto& tile : artwork) {
        for (auto& row : tile) {
            for (auto& value : row) {
                value = static_cast<std::uint8_t>(values[next++]);
            }
        }
    }
    return true;
}

int character_tile(char c) {
    if (c >= '0' && c <= '9') {
        return DIGIT_TILES + (c - '0');
    }
    if (c >= 'A' && c <= 'Z') {
        return LETTER_TILES + (c - 'A');
    }
    for (const SignTile& sign : SIGN_TILES) {
        if (sign.sign == c) {
            return sign.tile;
        }
    }
    // Lower-case letters end here too, as do space and tab.
    return NO_TILE;
}

void write_text(TileMap& map, const std::string& text, int x, int y) {
    for (const char c : text) {
        if (const int tile = character_tile(c); tile != NO_TILE) {
            map[x][y] = tile;
        }
        // Advances even when nothing was written, which keeps later characters in their columns.
        // The caller must choose x so that the text fits the map.
        ++x;
    }
}

TileMap bordered_arena() {
    TileMap map;
    for (int x = 0; x < MAP_COLUMNS; ++x) {
        for (int y = 0; y < MAP_ROWS; ++y) {
            // The first test keeps the side walls out of the top rows: cell (0, 3) is floor, cell
            // (0, 4) is wall.
            const bool border = y >= FIELD_TOP && (y == FIELD_TOP || y == FIELD_BOTTOM || x == 0 ||
                                                   x == MAP_COLUMNS - 1);
            map[x][y] = border ? TILE_WALL : TILE_FLOOR;
        }
    }
    return map;
}

TileMap title_screen_map() {
    TileMap map = bordered_arena();
    for (const TitleLine& line : TITLE_LINES) {
        write_text(map, line.text, line.x, line.y);
    }
    return map;
}

Picture draw_map(const TileMap& map, const Artwork& artwork) {
    Picture picture;
    picture.width = MAP_COLUMNS * TILE_PIXELS;
    picture.height = MAP_ROWS * TILE_PIXELS;
    picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
    for (int py = 0; py < picture.height; ++py) {
        for (int px = 0; px < picture.width; ++px) {
            // The map is indexed column first, the artwork row first. Pixel (17, 9) falls in cell
            // [2][1] and takes row 1, column 1 of its tile. A NO_TILE entry would index outside
            // the artwork.
            const int tile = map[px / TILE_PIXELS][py / TILE_PIXELS];
            const auto colour = colour_of(artwork[tile][py % TILE_PIXELS][px % TILE_PIXELS]);
            std::uint8_t* out = &picture.rgb[(static_cast<size_t>(py) * picture.width + px) * 3];
            out[0] = colour[0];
            out[1] = colour[1];
            out[2] = colour[2];
        }
    }
    return picture;
}

Picture enlarge(const Picture& picture, int factor) {
    Picture large;
    large.width = picture.width * factor;
    large.height = picture.height * factor;
    large.rgb.resize(static_cast<size_t>(large.width) * large.height * 3);
    for (int y = 0; y < large.height; ++y) {
        for (int x = 0; x < large.width; ++x) {
            // Integer division repeats the source pixel: with factor 3, x from 0 to 2 reads column
            // 0 and x = 3 reads column 1.
            const std::uint8_t* in = pixel(picture, x / factor, y / factor);
            std::uint8_t* out = &large.rgb[(static_cast<size_t>(y) * large.width + x) * 3];
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
        }
    }
    return large;
}

int count_differences(const Picture& a, const Picture& b, int& first_x, int& first_y) {
    first_x = first_y = -1;
    if (a.width != b.width || a.height != b.height) {
        // The larger area is returned and the position stays -1, -1, as it also does for equal
        // pictures.
        return std::max(a.width * a.height, b.width * b.height);
    }
    int differences = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::uint8_t* pa = pixel(a, x, y);
            const std::uint8_t* pb = pixel(b, x, y);
            if (pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2]) {
                // True for the first difference only, which is the leftmost one in the topmost
                // differing row.
                if (differences++ == 0) {
                    first_x = x;
                    first_y = y;
                }
            }
        }
    }
    return differences;
}

bool cell_shows(const Picture& picture, const Artwork& artwork, int x, int y, int tile) {
    for (int row = 0; row < TILE_PIXELS; ++row) {
        for (int column = 0; column < TILE_PIXELS; ++column) {
            const auto colour = colour_of(artwork[tile][row][column]);
            // The picture must be at the unenlarged size: cell (2, 1) starts at pixel (16, 8).
            const std::uint8_t* p = pixel(picture, x * TILE_PIXELS + column, y * TILE_PIXELS + row);
            if (p[0] != colour[0] || p[1] != colour[1] || p[2] != colour[2]) {
                return false;
            }
        }
    }
    return true;
}

int tile_at(const Picture& picture, const Artwork& artwork, int x, int y) {
    // If two tiles look the same, the lower number is returned.
    for (int tile = 0; tile < TILE_COUNT; ++tile) {
        if (cell_shows(picture, artwork, x, y, tile)) {
            return tile;
        }
    }
    return NO_TILE;
}

std::string text_at(const Picture& picture, const Artwork& artwork, int x, int y, int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        const int tile = tile_at(picture, artwork, x + i, y);
        char shown = tile == TILE_FLOOR ? ' ' : '#';
        for (char c = ' '; c <= 'Z'; ++c) {
            // The range from space to Z holds every character that has a tile. Without the NO_TILE
            // test an unrecognised cell would match characters that have none and come out as '@'
            // instead of '#'.
            if (tile != NO_TILE && character_tile(c) == tile) {
                shown = c;
            }
        }
        text += shown;
    }
    return text;
}
