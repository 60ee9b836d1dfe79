// What the converter's tests share: strip images to paint, a temporary working folder, and runs
// of the real fontconv program in it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"

// A picture of raw pixel values, row 0 at the top, saved as a BMP of 8, 24 or 32 bits.
struct test_image {
    int width;
    int height;
    std::vector<std::uint32_t> pixels;

    test_image(int w, int h, std::uint32_t fill = 0);
    std::uint32_t& at(int x, int y);
    // Pixel of glyph g, column c, row r (0..7 each).
    std::uint32_t& glyph(int g, int c, int r);
    // Paints every pixel of glyph g.
    void fill_glyph(int g, std::uint32_t value);
};

// Exit status and what a program printed.
struct run_result {
    int status;  // exit status, or 128 + signal number when a signal ended it
    std::string out;
    std::string err;
};

// The lines of a program's standard error that fontconv wrote: audio back ends of some SDL builds
// add theirs.
std::string own_messages(const std::string& err);

// The PC table's line, without its newline, for a glyph whose 64 pixels all give value v.
std::string uniform_pc_line(int v);

void write_file(const std::filesystem::path& path, const std::string& bytes);

// Runs program with arguments in folder cwd, with extra "NAME=value" settings added to the
// environment ("NAME" alone removes that variable), and waits for it to end; a program still
// running after timeout_seconds is stopped, and fails the test.
run_result run_program(const std::vector<std::string>& args, const std::filesystem::path& cwd,
                       const std::vector<std::string>& extra_env = {},
                       unsigned timeout_seconds = 60);

// A BMP file header and 40-byte information header claiming width x height pixels of bits each
// in the given compression, followed by a grey palette of 256 entries when bits is 8, then data.
std::vector<std::uint8_t> bmp_claim(int width, int height, int bits, int compression,
                                    const std::vector<std::uint8_t>& data);

// Encodes width x height pixels 0xRRGGBB, row 0 at the top, as an 8-bit RGB PNG file.
std::vector<std::uint8_t> encode_png(int width, int height,
                                     const std::vector<std::uint32_t>& pixels);

// Names and contents of the entries of a folder, for comparing before and after a run; folders
// and other entries that are not regular files are only named, never read.
std::vector<std::pair<std::string, std::string>> folder_snapshot(const std::filesystem::path& dir);

// A fresh temporary working folder for each test, removed afterwards.
class FontconvTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Saves image as "font2.bmp" in the working folder.
    void save_strip(const test_image& image, int bits = 24);
    // Runs fontconv (with args) in the working folder.
    run_result run_fontconv(const std::vector<std::string>& args = {},
                            const std::vector<std::string>& extra_env = {},
                            unsigned timeout_seconds = 60);
    // Runs fontconv on image and expects it to succeed.
    void convert(const test_image& image, int bits = 24);
    std::string output(const char* name) const { return read_file(dir_ / name); }
    // Line n (from 1) of an output, without its newline; empty when there is no such line.
    std::string output_line(const char* name, int n) const;

    std::filesystem::path dir_;
};
