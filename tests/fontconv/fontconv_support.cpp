// Shared set-up of the converter's tests.
#include "fontconv_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "bmp_writer.h"
#include "convert.h"

namespace fs = std::filesystem;

// Builds the input images for the converter's tests, runs the converter as a child process and
// reads back what it left. A test_image holds its pixels row by row as 0xRRGGBB values, and the
// encoders turn such pixels into BMP or PNG bytes in memory. The fixture gives each test a fresh
// temporary folder, which serves both as the place of the strip and as the child's working
// directory. SetUp must therefore have run before a strip is saved or the converter started.
test_image::test_image(int w, int h, std::uint32_t fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}

std::uint32_t& test_image::at(int x, int y) {
    // Row-major index: with width 10, at(3, 2) is pixel 23. The coordinates are not checked, so
    // they must lie inside the image.
    return pixels[static_cast<std::size_t>(y) * width + x];
}

std::uint32_t& test_image::glyph(int g, int c, int r) {
    // Glyph g starts at column GLYPH_BAND * g, and its row 0 is image row 1, so image row 0 is
    // never reached through here.
    return at(GLYPH_BAND * g + c, r + 1);
}

void test_image::fill_glyph(int g, std::uint32_t value) {
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        for (int c = 0; c < GLYPH_SIZE; ++c) {
            glyph(g, c, r) = value;
        }
    }
}

// Keeps only the lines that begin with the program's prefix, so output from other sources does not
// disturb a comparison. Each kept line ends in a newline, even if the last one had none.
std::string own_messages(const std::string& err) {
    std::istringstream in(err);
    std::string own;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("fontconv: ", 0) == 0) {
            own += line + "\n";
        }
    }
    return own;
}

// Builds one glyph as nested braces, GLYPH_SIZE equal rows of GLYPH_SIZE values: v = 3 gives
// {{3,3,...},{3,3,...},...} without spaces or a final newline.
std::string uniform_pc_line(int v) {
    std::string row = "{";
    for (int c = 0; c < GLYPH_SIZE; ++c) {
        row += (c != 0 ? "," : "") + std::to_string(v);
    }
    row += "}";
    std::string line = "{";
    for (int r = 0; r < GLYPH_SIZE; ++r) {
        line += (r != 0 ? "," : "") + row;
    }
    return line + "}";
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A fatal assertion returns from this function only; the calling test goes on unless it checks
    // for the failure itself.
    ASSERT_TRUE(out.good()) << path;
}

run_result run_program(const std::vector<std::string>& args, const fs::path& cwd,
                       const std::vector<std::string>& extra_env, unsigned timeout_seconds) {
    const ProgramRun run = run_child({.argv = args, .env = extra_env, .cwd = cwd},
                                     std::chrono::milliseconds{1000L * timeout_seconds});
    // Not fatal, since the function returns a value: after a timeout the caller still gets the
    // result.
    EXPECT_TRUE(run.end.ended) << args[0] << " still ran after " << timeout_seconds << " s";
    return {run.code(), run.out, run.err};
}

// The claimed size and compression are not compared with the data, so a test can make a header
// that contradicts its contents.
std::vector<std::uint8_t> bmp_claim(int width, int height, int bits, int compression,
                                    const std::vector<std::uint8_t>& data) {
    // A real header of that size, with the claim and the data put in.
    std::vector<std::uint8_t> bytes = encode_bmp(1, 1, bits, {0});
    // The low two bytes of the little-endian data offset: bytes 54 and 4 would give 54 + 1024 =
    // 1078.
    const std::size_t data_offset = bytes[10] + 256u * bytes[11];
    bytes.resize(data_offset);
    bytes.insert(bytes.end(), data.begin(), data.end());
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) {
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    // The file size is taken after the data is appended, so it is true whatever the other fields
    // claim.
    put(2, static_cast<std::uint32_t>(bytes.size()));
    put(18, static_cast<std::uint32_t>(width));
    put(22, static_cast<std::uint32_t>(height));
    put(30, static_cast<std::uint32_t>(compression));
    put(34, static_cast<std::uint32_t>(data.size()));
    return bytes;
}

namespace {

// PNG stores its integers with the highest byte first: 13 becomes 0, 0, 0, 13.
void put_be32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

// Appends a PNG chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char* type,
               const std::vector<std::uint8_t>& data) {
    put_be32(out, static_cast<std::uint32_t>(data.size()));
    // An index rather than a pointer, because the inserts below may move the buffer. Taken after
    // the length, it keeps the length out of the CRC.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put_be32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, out.size() - start)));
}

}  // namespace

// Each row becomes a filter byte and three bytes a pixel, so a 2 by 1 image has 7 raw bytes. The
// top byte of a pixel is dropped.
std::vector<std::uint8_t> encode_png(int width, int height,
                                     const std::vector<std::uint32_t>& pixels) {
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);  // no filter
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            rows.insert(rows.end(),
                        {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                         static_cast<std::uint8_t>(p)});
        }
    }
    // The size is first the upper bound for the buffer; compress then overwrites it with the
    // length really used, to which the buffer is cut below.
    uLongf packed_size = compressBound(rows.size());
    std::vector<std::uint8_t> packed(packed_size);
    if (compress(packed.data(), &packed_size, rows.data(), rows.size()) != Z_OK) {
        ADD_FAILURE() << "cannot compress the PNG's rows";
    }
    packed.resize(packed_size);
    std::vector<std::uint8_t> header;
    put_be32(header, static_cast<std::uint32_t>(width));
    put_be32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", packed);
    put_chunk(out, "IEND", {});
    return out;
}

std::vector<std::pair<std::string, std::string>> folder_snapshot(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // A FIFO would block the read, so only regular files are read.
        files.emplace_back(entry.path().filename().string(),
                           entry.is_regular_file() ? read_file(entry.path())
                           : entry.is_directory()  ? "<folder>"
                                                   : "<not a regular file>");
    }
    // Directory order is unspecified, so sorting by name makes two snapshots comparable with ==.
    std::sort(files.begin(), files.end());
    return files;
}

void FontconvTest::SetUp() {
    // A writable array, because mkdtemp replaces the X's in place.
    char name[] = "/tmp/fontconv-test-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
}

void FontconvTest::TearDown() {
    std::error_code ignored;
    // With the error code passed in, a failed removal does not throw out of the teardown.
    fs::remove_all(dir_, ignored);
}

void FontconvTest::save_strip(const test_image& image, int bits) {
    ASSERT_TRUE(write_bytes((dir_ / "font2.bmp").c_str(),
                            encode_bmp(image.width, image.height, bits, image.pixels)));
}

run_result FontconvTest::run_fontconv(const std::vector<std::string>& args,
                                      const std::vector<std::string>& extra_env,
                                      unsigned timeout_seconds) {
    std::vector<std::string> command{FONTCONV_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    return run_program(command, dir_, extra_env, timeout_seconds);
}

void FontconvTest::convert(const test_image& image, int bits) {
    save_strip(image, bits);
    const run_result run = run_fontconv();
    ASSERT_EQ(run.status, 0) << run.out << run.err;
}

// Lines count from 1. The result is empty when the output has fewer than n lines, which looks the
// same as an empty line n.
std::string FontconvTest::output_line(const char* name, int n) const {
    std::istringstream in(output(name));
    std::string line;
    for (int i = 0; i < n; ++i) {
        if (!std::getline(in, line)) {
            return "";
        }
    }
    return line;
}
