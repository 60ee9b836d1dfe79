// Kinds of image whose pixels the loader does not store as 0xRRGGBB: a warning names the masks
// found, and the conversion stays the raw one.
#include <string>
#include <vector>

#include "bmp_writer.h"
#include "case_names.h"
#include "convert.h"
#include "fontconv_support.h"
#include "strip_file.h"

namespace {

using case_names::PrintTo;

struct kind_case {
    const char* name;
    std::vector<std::uint8_t> (*encode)(const test_image& image);
    const char* masks;  // what the warning names; nullptr: no warning
    int red_pc_value;   // what the PC table writes for a glyph painted 0xFF0000
};

template <int BITS>
std::vector<std::uint8_t> bmp(const test_image& image) {
    return encode_bmp(image.width, image.height, BITS, image.pixels);
}

std::vector<std::uint8_t> png(const test_image& image) {
    return encode_png(image.width, image.height, image.pixels);
}

const kind_case KINDS[] = {
    {"Bmp24", bmp<24>, nullptr, 4},
    // The loader gives 32-bit BMPs an alpha mask, so only a top byte of 0 matches the marker.
    {"Bmp32", bmp<32>, "R 0x00ff0000 G 0x0000ff00 B 0x000000ff A 0xff000000", 4},
    {"Bmp16", bmp<16>, "R 0x00007c00 G 0x000003e0 B 0x0000001f A 0x00000000", 0},
    {"Bmp8Palette", bmp<8>,
     "R 0x00000000 G 0x00000000 B 0x00000000 A 0x00000000 and a palette of 256 colours", 0},
    // Red in the low byte: read raw, red comes out as blue.
    {"PngRgb", png, "R 0x000000ff G 0x0000ff00 B 0x00ff0000 A 0x00000000", 1},
};

}  // namespace

class ImageKind : public FontconvTest, public ::testing::WithParamInterface<kind_case> {};

TEST_P(ImageKind, WarnsOfMasksThatAreNotA24BitBmpsAndConvertsRawAllTheSame) {
    test_image strip(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT);
    strip.fill_glyph(0, 0xFF0000);
    ASSERT_TRUE(write_bytes((dir_ / "font2.bmp").c_str(), GetParam().encode(strip)));

    const run_result run = run_fontconv();

    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "");
    std::string warning;
    if (GetParam().masks != nullptr) {
        warning = std::string("fontconv: font2.bmp: warning: channel masks ") + GetParam().masks +
                  ", not those of a 24-bit BMP (R 0x00ff0000 G 0x0000ff00 B 0x000000ff A 0); raw "
                  "pixel values are read as 0xRRGGBB all the same, so colours may come out "
                  "wrong. Save it as a 24-bit BMP: see \"Changing the artwork with fontconv\" in "
                  "README.md\n";
    }
    EXPECT_EQ(own_messages(run.err), warning) << run.err;
    EXPECT_EQ(output_line("bitmap-pc.txt", 1), uniform_pc_line(GetParam().red_pc_value));
}

INSTANTIATE_TEST_SUITE_P(Fontconv, ImageKind, ::testing::ValuesIn(KINDS), case_names::by_name);

TEST_F(FontconvTest, BmpClaimingExactlyThePixelBoundIsLoadedAndConverted) {
    // Run lengths that end the image at once: 8192x8192 pixels of palette index 0.
    ASSERT_TRUE(write_bytes((dir_ / "font2.bmp").c_str(), bmp_claim(8192, 8192, 8, 1, {0, 1})));
    static_assert(8192u * 8192u == MAX_STRIP_PIXELS);

    const run_result run = run_fontconv();

    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(output_line("bitmap-pc.txt", 127), output_line("bitmap-pc.txt", 1));
    EXPECT_EQ(output("bitmap-pc.txt").size(), PC_TABLE_SIZE);
}
