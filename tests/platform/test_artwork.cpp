// Tests of the tile artwork data file: the converter's PC glyph table form, and what it holds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render.h"

namespace {

// EXPECT_TRUE rather than ASSERT_TRUE, since a gtest ASSERT can only be used in a function that
// returns void. A file that cannot be read gives an empty string, and the caller's size and line
// checks then fail as well. Binary mode keeps any carriage returns in the text, where they would
// lengthen the lines.
std::string read_artwork() {
    std::ifstream in(ARTWORK_FILE, std::ios::binary);
    EXPECT_TRUE(in.good()) << "cannot read " << ARTWORK_FILE;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file's lines without their line feeds; false when the last line has none.
bool split_lines(const std::string& text, std::vector<std::string>& lines) {
    // Empty text never enters the loop, so it gives no lines and true. With "a\nb" the result is
    // false, yet "b" is still in lines.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return false;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

// Reads one glyph line, "{{v,v,v,v,v,v,v,v},{...}...}" with eight rows, into glyph; false when
// the line is not exactly that.
bool parse_glyph(const std::string& line, int glyph[8][8]) {
    std::istringstream in(line);
    char c = 0;
    if (!(in >> c) || c != '{') {
        return false;
    }
    for (int row = 0; row < 8; ++row) {
        if (row > 0 && (!(in >> c) || c != ',')) {
            return false;
        }
        if (!(in >> c) || c != '{') {
            return false;
        }
        for (int column = 0; column < 8; ++column) {
            // get() takes the next character as it is, while in >> c skips white space. A space
            // next to a digit therefore fails here, and one between rows is only caught by the
            // caller's length check.
            const int digit = in.get();
            if (digit < '0' || digit > '9') {
                return false;
            }
            glyph[row][column] = digit - '0';
            const int separator = in.get();
            if (separator != (column < 7 ? ',' : '}')) {
                return false;
            }
        }
    }
    return (in >> c) && c == '}' && in.peek() == std::char_traits<char>::eof();
}

TEST(ArtworkFile, HasTheShapeOfThePcGlyphTable) {
    const std::string text = read_artwork();
    // 64 glyph lines of 146 bytes with their line feeds and 63 comma lines of 2 bytes make 9344 +
    // 126 = 9470.
    EXPECT_EQ(text.size(), 9470u);
    std::vector<std::string> lines;
    EXPECT_TRUE(split_lines(text, lines)) << "the last line has no line feed";
    ASSERT_EQ(lines.size(), 127u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i % 2 == 1) {
            EXPECT_EQ(lines[i], ",") << "line " << i + 1;
            continue;
        }
        // Eight rows of 17 characters, seven commas between them and the outer braces: 136 + 7 + 2
        // = 145.
        EXPECT_EQ(lines[i].size(), 145u) << "line " << i + 1;
        int glyph[8][8];
        EXPECT_TRUE(parse_glyph(lines[i], glyph)) << "line " << i + 1 << ": " << lines[i];
    }
}

TEST(ArtworkFile, GlyphsUseOnlyBlackBlueAndWhiteAndNoTileUsesIndexEight) {
    for (int t = 0; t < TILE_COUNT; ++t) {
        for (const auto& row : tile_bit_map[t]) {
            for (const unsigned char c : row) {
                if (t <= 43) {
                    EXPECT_TRUE(c == 0 || c == 1 || c == 7) << "glyph tile " << t << ": " << int{c};
                } else {
                    EXPECT_LT(c, 8) << "tile " << t;
                }
            }
        }
    }
}

}  // namespace
