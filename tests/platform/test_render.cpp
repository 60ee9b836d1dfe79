// Tests of the renderer on real surfaces of the dummy video driver: what reaches the display,
// which tile surfaces get built, DrawPixel's stores, and the failures the renderer lives through.
#include <gtest/gtest.h>

#include <unistd.h>
#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "flow/pause.h"
#include "platform/render.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "rules/tiles.h"
#include "screens/caption.h"
#include "screens/pause_box.h"
#include "test_support.h"

// The unit tests link with SDL_CreateRGBSurface and SDL_DisplayFormat wrapped, so that a test can
// make them fail the way they do when memory runs out.
extern "C" {
// The linker sends each call to SDL_X in the wrapped code to __wrap_SDL_X and resolves
// __real_SDL_X to the library's function. extern "C" keeps these names unmangled; without it the
// linker would not match them.
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                         Uint32 r_mask, Uint32 g_mask, Uint32 b_mask,
                                         Uint32 a_mask);
SDL_Surface* __real_SDL_DisplayFormat(SDL_Surface* surface);
SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                         Uint32 r_mask, Uint32 g_mask, Uint32 b_mask,
                                         Uint32 a_mask);
SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* surface);
}

namespace {

bool refuse_surfaces = false;
bool refuse_conversions = false;
// Counts refused requests too, and is never set back, so tests compare it before and after a draw.
int surface_requests = 0;

}  // namespace

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth,
                                         Uint32 r_mask, Uint32 g_mask, Uint32 b_mask,
                                         Uint32 a_mask) {
    ++surface_requests;
    if (refuse_surfaces) {
        return nullptr;
    }
    return __real_SDL_CreateRGBSurface(flags, width, height, depth, r_mask, g_mask, b_mask, a_mask);
}

SDL_Surface* __wrap_SDL_DisplayFormat(SDL_Surface* surface) {
    return refuse_conversions ? nullptr : __real_SDL_DisplayFormat(surface);
}

namespace {

struct Rgb {
    Uint8 r, g, b;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int{c.r} << "," << int{c.g} << "," << int{c.b} << ")";
}

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb YELLOW{255, 255, 0};
constexpr Rgb MARKER{12, 34, 56};  // no colour of the artwork

// The colour of index c by the colour rule: bit 2 red, bit 1 green, bit 0 blue; 8 is black.
Rgb colour_of_index(int c) {
    if (c == 8) {
        return BLACK;
    }
    // Index 6 is binary 110, so red and green are full and the result is YELLOW; index 5, binary
    // 101, gives red and blue.
    return {Uint8((c & 4) != 0 ? 255 : 0), Uint8((c & 2) != 0 ? 255 : 0),
            Uint8((c & 1) != 0 ? 255 : 0)};
}

// Copies four bytes whatever the format says, so it needs a 32-bit display. SDL_GetRGB then undoes
// the display's own channel order, which lets tests compare plain colours.
Rgb screen_pixel(int px, int py) {
    Uint32 value;
    std::memcpy(&value,
                static_cast<Uint8*>(screen->pixels) + py * screen->pitch +
                    px * screen->format->BytesPerPixel,
                sizeof value);
    Rgb c;
    SDL_GetRGB(value, screen->format, &c.r, &c.g, &c.b);
    return c;
}

// Copies row by row because the pitch may be larger than the visible row; padding bytes would
// otherwise enter the comparison. Four bytes per pixel are assumed here as well.
std::vector<Uint32> screen_snapshot() {
    std::vector<Uint32> pixels(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT);
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        std::memcpy(&pixels[static_cast<std::size_t>(py) * SCREEN_WIDTH],
                    static_cast<Uint8*>(screen->pixels) + py * screen->pitch, SCREEN_WIDTH * 4);
    }
    return pixels;
}

void paint_screen(Rgb c) {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, c.r, c.g, c.b));
}

// Forgets every tile surface, as at program start, so a test sees which ones a draw builds.
void forget_tile_surfaces() {
    // Surface and flag are cleared together: the tests count built tiles by the flags and tell a
    // rebuilt surface by its pointer, and a freed surface must not stay reachable.
    for (int t = 0; t < TILE_COUNT; ++t) {
        if (bitMaps[t] != nullptr) {
            SDL_FreeSurface(bitMaps[t]);
        }
        bitMaps[t] = nullptr;
        bitMapInitialized[t] = 0;
    }
}

// Every tile number in many places, and a different tile in each corner.
void lay_all_tiles() {
    // One cell to the right raises the number by 1 and one row down by 3, so cell (5, 2) holds
    // tile 11 and neighbours in the pattern differ. A cell drawn one place off is thus noticed.
    // The corners come last, as they overwrite this pattern.
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            set_tile(x, y, (x + 3 * y) % TILE_COUNT);
        }
    }
    set_tile(0, 0, TILE_TYPE_BAR_LEFT);
    set_tile(79, 0, 10);
    set_tile(0, 59, TILE_TYPE_WALL);
    set_tile(79, 59, TILE_TYPE_BAR_LEFT);
}

int built_tiles() {
    int built = 0;
    for (const int flag : bitMapInitialized) {
        built += flag;
    }
    return built;
}

// Checks that the 8x8 pixels of cell (x, y) on the display show tile t's artwork.
void expect_cell_shows(int x, int y, int t) {
    // Cell (40, 30) covers pixels 320 to 327 across and 240 to 247 down. The expected colour comes
    // from tile_bit_map, so this checks the drawing and not the table;
    // TilesAreDrawnAsTheirArtworkRowsDescribe compares the picture with rows written out by hand.
    for (int row = 0; row < TILE_SIZE; ++row) {
        for (int column = 0; column < TILE_SIZE; ++column) {
            const Rgb drawn = screen_pixel(8 * x + column, 8 * y + row);
            const Rgb wanted = colour_of_index(tile_bit_map[t][row][column]);
            if (drawn != wanted) {
                ADD_FAILURE() << "cell " << x << "," << y << " tile " << t << " pixel row " << row
                              << " column " << column << ": " << drawn << " instead of " << wanted;
                return;
            }
        }
    }
}

void expect_every_cell_shows_its_tile() {
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            expect_cell_shows(x, y, map_tile(x, y));
        }
    }
}

class Renderer : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_state();
        forget_tile_surfaces();
        // A cell that a draw leaves out keeps this colour and so cannot pass for artwork, not even
        // for black floor.
        paint_screen(MARKER);
    }
    // Runs even after an ASSERT has cut a test short, so the refusals never reach the next test.
    void TearDown() override {
        refuse_surfaces = false;
        refuse_conversions = false;
    }
};

TEST_F(Renderer, EveryCellShowsItsTileArtwork) {
    lay_all_tiles();
    drawScreen(screen);
    expect_every_cell_shows_its_tile();
    EXPECT_EQ(built_tiles(), TILE_COUNT);
}

TEST_F(Renderer, BarLeftEndAtBothCornersIsYellowWhereTheArtworkSaysSo) {
    lay_all_tiles();
    drawScreen(screen);
    // Tile 61: yellow from column 3 in rows 1 and 5, from column 2 in rows 2 to 4, else black.
    for (const int corner : {0, 1}) {
        const int left = corner * (SCREEN_WIDTH - 8);
        const int top = corner * (SCREEN_HEIGHT - 8);
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // The first yellow column; 8 stands for none, since columns end at 7. Row 1 gives
                // 3, so its columns 3 to 7 are yellow and 0 to 2 black.
                const int first_yellow = row == 1 || row == 5 ? 3 : row >= 2 && row <= 4 ? 2 : 8;
                EXPECT_EQ(screen_pixel(left + column, top + row),
                          column >= first_yellow ? YELLOW : BLACK)
                    << "corner " << corner << " row " << row << " column " << column;
            }
        }
    }
}

TEST_F(Renderer, TilesAreDrawnAsTheirArtworkRowsDescribe) {
    struct Drawing {
        int tile;
        const char* rows;  // eight rows of eight colour indices, top row first
    };
    constexpr Drawing DRAWINGS[] = {
        {0, "01111110 11777711 17711771 17711771 17711771 17711771 11777711 01111110"},
        {10, "01111110 11777711 17711771 17711771 17777771 17711771 17711771 11111111"},
        {43, "01111110 17777711 11111771 01177710 01771100 01111000 01771000 01111000"},
        {47, "55555555 55555555 55555555 55555555 55555555 55555555 55555555 55555555"},
        {50, "00000000 02222220 02222220 02222220 02222220 02222220 02222220 00000000"},
        {54, "00000000 77777707 70000707 70770707 70700707 70777707 70000007 77777777"},
        {63, "00000000 04444400 04444440 04444440 04444440 04444400 00000000 00000000"},
    };
    fill_map(TILE_TYPE_EMPTY);
    for (int k = 0; k < static_cast<int>(std::size(DRAWINGS)); ++k) {
        // Steps two columns and one row per drawing, so that no two touch: drawing 2 lies in cell
        // (14, 22), with its top left pixel at (112, 176).
        set_tile(10 + 2 * k, 20 + k, DRAWINGS[k].tile);
    }
    drawScreen(screen);
    for (int k = 0; k < static_cast<int>(std::size(DRAWINGS)); ++k) {
        const Drawing& d = DRAWINGS[k];
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 8; ++column) {
                // Rows start nine characters apart, eight digits and a space. Row 2, column 3 is
                // character 21, for tile 0 a '1' and so blue.
                const Rgb wanted = colour_of_index(d.rows[9 * row + column] - '0');
                EXPECT_EQ(screen_pixel(8 * (10 + 2 * k) + column, 8 * (20 + k) + row), wanted)
                    << "tile " << d.tile << " row " << row << " column " << column;
            }
        }
    }
}

TEST_F(Renderer, FloorOnlyMapBuildsOneSurfaceAndPaintsBlack) {
    fill_map(TILE_TYPE_EMPTY);
    drawScreen(screen);
    EXPECT_EQ(built_tiles(), 1);
    EXPECT_EQ(bitMapInitialized[TILE_TYPE_EMPTY], 1);
    for (int py = 0; py < SCREEN_HEIGHT; ++py) {
        for (int px = 0; px < SCREEN_WIDTH; ++px) {
            ASSERT_EQ(screen_pixel(px, py), BLACK) << px << "," << py;
        }
    }
}

TEST_F(Renderer, UnchangedMapRedrawsTheSamePictureAndBuildsNothing) {
    lay_all_tiles();
    drawScreen(screen);
    const std::vector<Uint32> first = screen_snapshot();
    SDL_Surface* surfaces[TILE_COUNT];
    // Copies the pointers, not the pixels: equal pointers afterwards mean that no tile got another
    // surface. A surface freed and made again could land at the same address, which the request
    // count would show.
    std::memcpy(surfaces, bitMaps, sizeof surfaces);
    const int requests = surface_requests;

    // Wipes the first picture, so the second draw has to paint every pixel itself to match.
    paint_screen(MARKER);
    drawScreen(screen);
    EXPECT_TRUE(screen_snapshot() == first) << "the second draw painted a different picture";
    EXPECT_EQ(surface_requests, requests);
    EXPECT_EQ(std::memcmp(surfaces, bitMaps, sizeof surfaces), 0);
}

TEST_F(Renderer, LateTileIsBuiltByTheFirstDrawThatFindsIt) {
    fill_map(TILE_TYPE_EMPTY);
    drawScreen(screen);
    drawScreen(screen);
    SDL_Surface* const floor = bitMaps[TILE_TYPE_EMPTY];

    set_tile(40, 30, TILE_TYPE_WALL);
    drawScreen(screen);
    EXPECT_EQ(built_tiles(), 2);
    EXPECT_EQ(bitMapInitialized[TILE_TYPE_WALL], 1);
    EXPECT_EQ(bitMaps[TILE_TYPE_EMPTY], floor) << "the floor surface was rebuilt";
    expect_cell_shows(40, 30, TILE_TYPE_WALL);
    expect_cell_shows(39, 30, TILE_TYPE_EMPTY);
}

TEST_F(Renderer, TileWhoseSurfaceCannotBeCreatedIsLeftUndrawnAndBuiltNextFrame) {
    fill_map(TILE_TYPE_EMPTY);
    // Builds the floor's surface before refusals begin, so the wall tile is the only one that
    // still needs a request.
    drawScreen(screen);
    for (int x = 10; x < 20; ++x) {
        set_tile(x, 7, TILE_TYPE_WALL);
    }
    paint_screen(MARKER);

    refuse_surfaces = true;
    const int requests = surface_requests;
    drawScreen(screen);
    EXPECT_EQ(surface_requests - requests, 1) << "one try per frame, not one per cell";
    EXPECT_EQ(bitMapInitialized[TILE_TYPE_WALL], 0);
    EXPECT_EQ(bitMaps[TILE_TYPE_WALL], nullptr);
    // Pixel (84, 60) lies inside cell (10, 7), which covers 80 to 87 across and 56 to 63 down.
    EXPECT_EQ(screen_pixel(8 * 10 + 4, 8 * 7 + 4), MARKER) << "a wall cell was drawn";
    expect_cell_shows(9, 7, TILE_TYPE_EMPTY);
    expect_cell_shows(20, 7, TILE_TYPE_EMPTY);

    refuse_surfaces = false;
    drawScreen(screen);
    EXPECT_EQ(bitMapInitialized[TILE_TYPE_WALL], 1);
    expect_every_cell_shows_its_tile();
}

TEST_F(Renderer, TileThatCannotBeConvertedToTheDisplayFormatDrawsTheSame) {
    refuse_conversions = true;
    lay_all_tiles();
    drawScreen(screen);
    ASSERT_NE(bitMaps[TILE_TYPE_WALL], nullptr);
    // This mask tells the unconverted surface, kept as the fallback, from a converted one. That
    // works only while the display's own red mask is a different one.
    EXPECT_EQ(bitMaps[TILE_TYPE_WALL]->format->Rmask, 0x000000FFu) << "no fallback was taken";
    expect_every_cell_shows_its_tile();
}

// The sign of a paused game is drawn onto the display alone: a box framed with wall tiles, floor
// inside, PAUSED, the level and the match tally. The maps keep the game, and the next full redraw
// shows the game's picture again.
TEST_F(Renderer, PauseSignCoversTheMiddleOfTheDisplayButNotTheMaps) {
    lay_all_tiles();
    game_level = 4;
    match_tally = {{2, 1}};
    caption_facts.players = 2;  // a two-player game's box holds the tally
    const std::vector<int> map(std::begin(background_tile_map), std::end(background_tile_map));
    const std::vector<int> field(std::begin(arena), std::end(arena));
    draw_pause_picture();
    match_tally = {};
    caption_facts = {};
    struct Line {
        int x, y;
        const char* text;
    };
    constexpr Line LINES[] = {
        {37, 29, "PAUSED"}, {36, 31, "LEVEL 4"}, {31, 32, "QUENDAR 2 : 1 BIXO"}};
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            const bool box = x >= PAUSE_BOX_LEFT && x <= PAUSE_BOX_RIGHT && y >= PAUSE_BOX_TOP &&
                             y <= PAUSE_BOX_BOTTOM;
            const bool frame = box && (x == PAUSE_BOX_LEFT || x == PAUSE_BOX_RIGHT ||
                                       y == PAUSE_BOX_TOP || y == PAUSE_BOX_BOTTOM);
            // Cells beyond the box must still show the map, the border is wall and the rest floor.
            // Text found below replaces the floor.
            int wanted = frame ? TILE_TYPE_WALL : box ? TILE_TYPE_EMPTY : map_tile(x, y);
            for (const Line& line : LINES) {
                // k is the place in the line's text: for the tally line at x 31, cell 39 is k = 8,
                // the digit 2. It is negative left of the text, so the range is checked before
                // text[k] is read. Spaces keep the box's floor tile.
                const int k = x - line.x;
                if (y == line.y && k >= 0 && k < static_cast<int>(std::strlen(line.text)) &&
                    line.text[k] != ' ') {
                    wanted = tile_for_char(line.text[k]);
                }
            }
            expect_cell_shows(x, y, wanted);
        }
    }
    EXPECT_EQ(std::vector<int>(std::begin(background_tile_map), std::end(background_tile_map)),
              map);
    EXPECT_EQ(std::vector<int>(std::begin(arena), std::end(arena)), field);
    drawScreen(screen);
    expect_every_cell_shows_its_tile();
}

TEST(ColourTable, FollowsTheBitRuleWithIndexEightBlack) {
    for (int c = 0; c < COLOR_COUNT; ++c) {
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((Rgb{color_plate_r[c], color_plate_g[c], color_plate_b[c]}), colour_of_index(c))
            << "index " << c;
    }
}

struct PixelCase {
    int depth;
    Uint32 r_mask, g_mask, b_mask;
};

// Shows the case in test reports.
void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.depth << "-bit, red mask " << c.r_mask;
}

class DrawPixelStore : public ::testing::TestWithParam<PixelCase> {};

// DrawPixel writes the surface's own value of the colour, in the surface's pixel width, at the
// pixel's place, and no byte around it.
TEST_P(DrawPixelStore, WritesOnePixelInTheSurfaceWidth) {
    const PixelCase& c = GetParam();
    SDL_Surface* surface = SDL_CreateRGBSurface(0, 8, 8, c.depth, c.r_mask, c.g_mask, c.b_mask, 0);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    constexpr Uint8 R = 0x9C, G = 0x40, B = 0x21;
    if (surface->format->palette != nullptr) {
        // An 8-bit surface stores palette indices. Only entry 200 is given this colour, so
        // SDL_MapRGB must return 200 and the test knows the one byte to expect.
        SDL_Color colour{R, G, B, 0};
        SDL_SetColors(surface, &colour, 200, 1);
    }
    const int bytes = surface->format->BytesPerPixel;
    ASSERT_EQ(bytes * 8, c.depth);
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    // Covers the padding at the row ends too, so a stray write there shows.
    const int size = surface->pitch * surface->h;
    std::memset(pixels, 0xAA, size);

    DrawPixel(surface, 3, 5, R, G, B);

    const Uint32 value = SDL_MapRGB(surface->format, R, G, B);
    if (surface->format->palette != nullptr) {
        ASSERT_EQ(value, 200u);
    }
    const int at = 5 * surface->pitch + 3 * bytes;
    for (int i = 0; i < size; ++i) {
        // k counts bytes from the pixel's first. At 16 bits the colour maps to 0x9A04; with a
        // pitch of 16 the pixel starts at 5 * 16 + 3 * 2 = 86, so byte 86 must be 0x04, byte 87
        // 0x9A, and all others 0xAA. At 32 bits the unused fourth byte is written too, as 0.
        const int k = i - at;
        // Least significant byte first, whatever the width.
        const Uint8 wanted = k >= 0 && k < bytes ? Uint8(value >> (8 * k)) : 0xAA;
        EXPECT_EQ(pixels[i], wanted) << "byte " << i;
    }
    SDL_FreeSurface(surface);
}

INSTANTIATE_TEST_SUITE_P(Widths, DrawPixelStore,
                         ::testing::Values(PixelCase{8, 0, 0, 0},
                                           PixelCase{16, 0xF800, 0x07E0, 0x001F},
                                           PixelCase{24, 0x0000FF, 0x00FF00, 0xFF0000},
                                           PixelCase{24, 0xFF0000, 0x00FF00, 0x0000FF},
                                           PixelCase{32, 0x000000FF, 0x0000FF00, 0x00FF0000}),
                         [](const ::testing::TestParamInfo<PixelCase>& info) {
                             // Two cases are 24 bits deep, with opposite channel orders, so the
                             // index is needed to keep names unique: Depth24_2 and Depth24_3.
                             return "Depth" + std::to_string(info.param.depth) + "_" +
                                    std::to_string(info.index);
                         });

TEST(DrawPixel, WritesNothingForAnUnknownPixelWidth) {
    SDL_Surface* surface = SDL_CreateRGBSurface(0, 8, 8, 32, 0xFF, 0xFF00, 0xFF0000, 0);
    ASSERT_NE(surface, nullptr);
    Uint8* pixels = static_cast<Uint8*>(surface->pixels);
    const int size = surface->pitch * surface->h;
    for (const Uint8 width : {Uint8{0}, Uint8{5}, Uint8{8}}) {
        std::memset(pixels, 0xAA, size);
        // Only the field is changed; the memory still holds four bytes per pixel. It goes back to
        // 4 right after the call so that later SDL calls see a true format.
        surface->format->BytesPerPixel = width;
        DrawPixel(surface, 1, 1, 255, 255, 255);
        surface->format->BytesPerPixel = 4;
        for (int i = 0; i < size; ++i) {
            ASSERT_EQ(pixels[i], 0xAA) << "width " << int{width} << " byte " << i;
        }
    }
    SDL_FreeSurface(surface);
}

TEST(InitScreen, EndsWithTheMessageWhenTheVideoModeCannotBeSet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so closing the video and changing the environment leave
    // the other tests alone. Output must be redirected before init_screen prints. The fflush
    // matters only if init_screen returns; the child then does not exit with code 1 and the test
    // fails.
    EXPECT_EXIT(
        {
            // The message goes to standard output; the death test reads standard error.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            init_screen();
            std::fflush(stdout);
        },
        ::testing::ExitedWithCode(1), "Unable to setup\tthe\tvideo: .+\n");
}

}  // namespace
