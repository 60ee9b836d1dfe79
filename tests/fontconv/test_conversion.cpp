// The converter's two tables from good strips: colour classes, masks, file shape, geometry, depths.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "convert.h"
#include "fontconv_support.h"

namespace {

constexpr char PC[] = "bitmap-pc.txt";
constexpr char FPGA[] = "bitmap-fpga.txt";

// The FPGA listing's data line for a glyph whose eight rows all have the group "00" + masks.
std::string uniform_fpga_line(const std::string& masks) {
    std::string line = "   \"";
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        line += "00" + masks;
    }
    return line + "\";";
}

struct pixel_case {
    std::uint32_t pixel;
    int pc_value;
    const char* masks;  // red, green and blue mask of a row of such pixels
};

}  // namespace

class Conversion : public FontconvTest {
  protected:
    // Converts a strip whose glyph i is filled with cases[i].pixel, saved with bits per pixel,
    // and checks each glyph's lines in both tables.
    void expect_glyph_per_case(const pixel_case* cases, int count, int bits) {
        test_image strip(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
        for (int g = 0; g < count; ++g) {
            strip.fill_glyph(g, cases[g].pixel);
        }
        convert(strip, bits);
        for (int g = 0; g < count; ++g) {
            SCOPED_TRACE(testing::Message() << "pixel 0x" << std::hex << cases[g].pixel);
            EXPECT_EQ(output_line(PC, 2 * g + 1), uniform_pc_line(cases[g].pc_value));
            EXPECT_EQ(output_line(FPGA, 2 * g + 2), uniform_fpga_line(cases[g].masks));
        }
    }
};

TEST_F(Conversion, EachColourClassAndTheMarkerAreWrittenAsTheirValueAndBits) {
    constexpr pixel_case cases[] = {
        {0x000000, 0, "000000"}, {0x0000FF, 1, "0000ff"}, {0x00FF00, 2, "00ff00"},
        {0x00FFFF, 3, "00ffff"}, {0xFF0000, 4, "ff0000"}, {0xFF00FF, 5, "ff00ff"},
        {0xFFFF00, 6, "ffff00"}, {0xFFFFFF, 7, "ffffff"}, {0xFEFEFE, 0, "000000"},  // 254 is off
        {0xFFFEFF, 5, "ff00ff"},  // each channel on its own
        {0x4294C5, 8, "000000"},  // the marker: 8, and no bit
        {0x4294C4, 0, "000000"},  // one off the marker is plain black
        {0xFF94C5, 4, "ff0000"},  // the marker's green and blue with red on
    };
    expect_glyph_per_case(cases, std::size(cases), 24);
}

TEST_F(Conversion,
       ThirtyTwoBitPixelsAreClassedByTheirLowBytesAndMatchTheMarkerOnlyWithTopByteZero) {
    constexpr pixel_case cases[] = {
        {0xAAFFFFFF, 7, "ffffff"}, {0xFF0000FF, 1, "0000ff"}, {0x004294C5, 8, "000000"},
        {0x014294C5, 0, "000000"}, {0xFF4294C5, 0, "000000"},
    };
    expect_glyph_per_case(cases, std::size(cases), 32);
}

TEST_F(Conversion, EightBitImagesAreReadAsRawPaletteIndices) {
    // The palette is a grey ramp: index 255 is white, yet only the raw index counts.
    constexpr pixel_case cases[] = {
        {255, 1, "0000ff"},
        {254, 0, "000000"},
        {7, 0, "000000"},
        {0, 0, "000000"},
    };
    expect_glyph_per_case(cases, std::size(cases), 8);
}

TEST_F(Conversion, WorkedGlyphGivesItsExactLinesAndRowsBottomFirst) {
    // Glyph 10, top row first: classes, and M for the marker.
    constexpr const char* rows[GLYPH_SIZE] = {"11111111", "17777771", "11111771", "00001771",
                                              "00017711", "00177110", "01771100", "M4421000"};
    constexpr std::uint32_t colours[8] = {0x000000, 0x0000FF, 0x00FF00, 0,
                                          0xFF0000, 0,        0,        0xFFFFFF};
    test_image strip(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        for (int c = 0; c < GLYPH_SIZE; ++c) {
            const char ch = rows[r][c];
            strip.glyph(10, c, r) = ch == 'M' ? MARKER_COLOUR : colours[ch - '0'];
        }
    }
    convert(strip);
    EXPECT_EQ(output_line(PC, 21),
              "{{1,1,1,1,1,1,1,1},{1,7,7,7,7,7,7,1},{1,1,1,1,1,7,7,1},{0,0,0,0,1,7,7,1},{0,0,0,"
              "1,7,7,1,1},{0,0,1,7,7,1,1,0},{0,1,7,7,1,1,0,0},{8,4,4,2,1,0,0,0}}");
    EXPECT_EQ(output_line(PC, 22), ",");
    EXPECT_EQ(output_line(FPGA, 21), "  attribute INIT_0a of RAMB16_S36_S36_1 : label is");
    EXPECT_EQ(output_line(FPGA, 22),
              "   \"006010080030307c0018183e000c0c1f0006060f000606ff007e7eff000000ff\";");
}

TEST_F(Conversion, BlackStripGivesZeroTablesOfTheExactShapeInPlaceOfOlderOutputs) {
    // Older outputs longer than the new ones: nothing of them may be left.
    write_file(dir_ / PC, std::string(20000, 'p'));
    write_file(dir_ / FPGA, std::string(20000, 'f'));
    convert(test_image(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT));
    EXPECT_EQ(folder_snapshot(dir_).size(), 3u) << "only the strip and the two outputs";
    std::string pc;
    std::string fpga;
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        pc += (g != 0 ? ",\n" : "") + uniform_pc_line(0) + "\n";
        char head[64];
        std::snprintf(head, sizeof head, "  attribute INIT_%02x of RAMB16_S36_S36_1 : label is\n",
                      g);
        fpga += head + uniform_fpga_line("000000") + "\n";
    }
    EXPECT_EQ(pc.size(), PC_TABLE_SIZE);
    EXPECT_EQ(fpga.size(), FPGA_LISTING_SIZE);
    EXPECT_EQ(output(PC), pc);
    EXPECT_EQ(output(FPGA), fpga);
}

TEST_F(Conversion, OnlyTheGlyphCellsOfTheTopLeft575By9PixelsMatter) {
    // Glyph content drawn from values that matter, the rest of each image from noise.
    constexpr std::uint32_t values[] = {0x000000, 0xFFFFFF,      0xFF0000, 0x00FF00, 0x0000FF,
                                        0xFEFEFE, MARKER_COLOUR, 0x4294C4, 0xFFFF00};
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    test_image plain(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
    test_image noisy(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
    test_image large(700, 20);
    for (test_image* image : {&noisy, &large}) {
        for (std::uint32_t& p : image->pixels) {
            p = next() & 0xFFFFFF;
        }
    }
    for (int g = 0; g < GLYPH_COUNT; ++g) {
        for (int r = 0; r < GLYPH_SIZE; ++r) {
            for (int c = 0; c < GLYPH_SIZE; ++c) {
                const std::uint32_t v = values[(next() >> 16) % std::size(values)];
                plain.glyph(g, c, r) = noisy.glyph(g, c, r) = large.glyph(g, c, r) = v;
            }
        }
    }
    convert(plain);
    const std::string pc = output(PC);
    const std::string fpga = output(FPGA);
    ASSERT_EQ(pc.size(), PC_TABLE_SIZE);
    ASSERT_EQ(fpga.size(), FPGA_LISTING_SIZE);
    ASSERT_NE(pc.find('8'), std::string::npos);
    for (const test_image* image : {&noisy, &large}) {
        SCOPED_TRACE(testing::Message() << image->width << "x" << image->height);
        convert(*image);
        EXPECT_EQ(output(PC), pc);
        EXPECT_EQ(output(FPGA), fpga);
    }
}

TEST_F(Conversion, ConvertsAndEndsWithoutAnyDisplayOrChosenVideoDriver) {
    // SDL then falls back to a driver that shows nothing; the window is never looked at anyway.
    test_image strip(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
    strip.fill_glyph(63, 0xFFFFFF);
    save_strip(strip);

    // That driver draws through the system's GL libraries, whose leaks are none of ours.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string no_leak_check =
        std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":detect_leaks=0";

    const run_result run = run_fontconv({}, {"DISPLAY", "SDL_VIDEODRIVER", no_leak_check}, 20);

    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(output_line(PC, 127), uniform_pc_line(7));
    EXPECT_EQ(output(FPGA).size(), FPGA_LISTING_SIZE);
}
