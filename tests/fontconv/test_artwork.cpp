// The game's artwork round trip: the committed strip, drawn from the artwork data file, converts
// back to that file byte for byte, and its FPGA listing decodes to the same glyphs in GHDL.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "convert.h"
#include "fontconv_support.h"

namespace fs = std::filesystem;

namespace {

const fs::path ARTWORK = ARTWORK_DIR;

constexpr int BMP_WIDTH_OFFSET = 18;
constexpr int BMP_BITS_OFFSET = 28;
constexpr int BMP_DATA_OFFSET = 54;
constexpr int STRIP_ROW_BYTES = (STRIP_MIN_WIDTH * 3 + 3) / 4 * 4;

// The artwork data file's colour values in file order: glyph, row, column.
std::vector<int> artwork_values() {
    std::vector<int> values;
    for (const char ch : read_file(ARTWORK / "bitmap-pc.txt")) {
        if (ch >= '0' && ch <= '9') {
            values.push_back(ch - '0');
        }
    }
    return values;
}

// The block RAM word of glyph g's row r as the artwork gives it: red, green and blue masks with
// column 0 in their top bits; the marker value 8 sets no bit.
unsigned artwork_word(const std::vector<int>& values, int g, int r) {
    unsigned red = 0;
    unsigned green = 0;
    unsigned blue = 0;
    for (int c = 0; c < GLYPH_SIZE; ++c) {
        const int v = values[(g * GLYPH_SIZE + r) * GLYPH_SIZE + c];
        const int cls = v == MARKER_INDEX ? 0 : v;
        red |= ((cls >> 2) & 1u) << (7 - c);
        green |= ((cls >> 1) & 1u) << (7 - c);
        blue |= (cls & 1u) << (7 - c);
    }
    return red << 16 | green << 8 | blue;
}

void replace(std::string& text, const std::string& mark, const std::string& with) {
    const auto at = text.find(mark);
    ASSERT_NE(at, std::string::npos) << mark;
    text.replace(at, mark.size(), with);
}

}  // namespace

class Artwork : public FontconvTest {
  protected:
    void convert_artwork_strip() {
        fs::copy_file(ARTWORK / "font2.bmp", dir_ / "font2.bmp");
        const run_result run = run_fontconv();
        ASSERT_EQ(run.status, 0) << run.out << run.err;
    }
};

TEST_F(Artwork, CommittedStripConvertsBackToTheArtworkDataFile) {
    convert_artwork_strip();
    const std::string artwork = read_file(ARTWORK / "bitmap-pc.txt");
    ASSERT_EQ(artwork.size(), PC_TABLE_SIZE);
    EXPECT_TRUE(output("bitmap-pc.txt") == artwork) << "bitmap-pc.txt differs from the artwork";
}

TEST_F(Artwork, CommittedStripIsTheOneDrawnFromTheArtworkDataFile) {
    const run_result run = run_program(
        {DRAW_STRIP_BINARY, (ARTWORK / "bitmap-pc.txt").string(), (dir_ / "drawn.bmp").string()},
        dir_);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string strip = read_file(ARTWORK / "font2.bmp");
    EXPECT_TRUE(read_file(dir_ / "drawn.bmp") == strip)
        << "artwork/font2.bmp is stale: rebuild it with the font-strip target";

    // A 24-bit strip of the least size, its separator columns and top row in the marker colour.
    ASSERT_EQ(strip.size(), static_cast<std::size_t>(BMP_DATA_OFFSET + STRIP_ROW_BYTES * 9));
    EXPECT_EQ(static_cast<unsigned char>(strip[BMP_BITS_OFFSET]), 24);
    EXPECT_EQ(static_cast<unsigned char>(strip[BMP_WIDTH_OFFSET]) +
                  256 * static_cast<unsigned char>(strip[BMP_WIDTH_OFFSET + 1]),
              STRIP_MIN_WIDTH);
    auto pixel_at = [&strip](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(strip.data()) + BMP_DATA_OFFSET +
                        (STRIP_MIN_HEIGHT - 1 - y) * STRIP_ROW_BYTES + 3 * x;
        return p[0] | p[1] << 8 | p[2] << 16;
    };
    for (int x = 0; x < STRIP_MIN_WIDTH; ++x) {
        ASSERT_EQ(pixel_at(x, 0), static_cast<int>(MARKER_COLOUR)) << "top row, x " << x;
    }
    for (int g = 0; g < GLYPH_COUNT - 1; ++g) {
        for (int y = 0; y < STRIP_MIN_HEIGHT; ++y) {
            ASSERT_EQ(pixel_at(GLYPH_BAND * g + GLYPH_SIZE, y), static_cast<int>(MARKER_COLOUR))
                << "separator of glyph " << g << ", y " << y;
        }
    }
}

// Runs the listing of the artwork strip through GHDL against words expected from the artwork,
// after changing the expected word of glyph 10 row 7 by flip (0 changes nothing).
class FpgaListingInGhdl : public Artwork, public ::testing::WithParamInterface<unsigned> {};

TEST_P(FpgaListingInGhdl, DecodesToTheArtworkWordsExactlyWhenTheyMatch) {
    convert_artwork_strip();
    const std::vector<int> values = artwork_values();
    ASSERT_EQ(values.size(), static_cast<std::size_t>(GLYPH_COUNT * GLYPH_SIZE * GLYPH_SIZE));

    std::string declarations;
    std::string reads;
    std::string expected;
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        char name[16];
        std::snprintf(name, sizeof name, "INIT_%02x", g);
        declarations += std::string("    attribute ") + name + " : string;\n";
        reads += std::string(g != 0 ? ",\n" : "") + "        RAMB16_S36_S36_1'" + name;
        for (int r = 0; r < GLYPH_SIZE; ++r) {
            unsigned word = artwork_word(values, g, r);
            if (g == 10 && r == 7) {
                word ^= GetParam();
            }
            expected += (g + r != 0 ? ", " : "        ") + std::to_string(word);
        }
        expected += "\n";
    }
    std::string design = read_file(VHDL_CHECK_TEMPLATE);
    replace(design, "@DECLARATIONS@", declarations);
    replace(design, "@LISTING@", output("bitmap-fpga.txt"));
    replace(design, "@READS@", reads);
    replace(design, "@EXPECTED@", expected);
    write_file(dir_ / "ram_attributes_check.vhd", design);

    const run_result analysed =
        run_program({GHDL_PROGRAM, "-a", "--std=08", "ram_attributes_check.vhd"}, dir_);
    ASSERT_EQ(analysed.status, 0) << analysed.out << analysed.err;
    const run_result ran =
        run_program({GHDL_PROGRAM, "--elab-run", "--std=08", "ram_attributes_check"}, dir_);
    const std::string said = ran.out + ran.err;
    if (GetParam() == 0) {
        EXPECT_EQ(ran.status, 0) << said;
        EXPECT_NE(said.find("all 512 words match"), std::string::npos) << said;
    } else {
        EXPECT_NE(ran.status, 0) << said;
        EXPECT_NE(said.find("glyph 10 row 7"), std::string::npos) << said;
        EXPECT_NE(said.find("1 words differ"), std::string::npos) << said;
    }
}

// 0: the words as they are; the others show that a single wrong bit is caught.
INSTANTIATE_TEST_SUITE_P(Fontconv, FpgaListingInGhdl, ::testing::Values(0u, 0x800000u, 0x1u));
