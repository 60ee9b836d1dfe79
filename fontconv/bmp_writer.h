// Writing uncompressed BMP files: for drawing the glyph strip and for making test and fuzz images.
#pragma once

#include <cstdint>
#include <vector>

// Encodes width x height raw pixel values, row 0 at the top, as a BMP file of bits 8, 16, 24 or
// 32 per pixel: 8 takes palette indices into a grey ramp (index i is grey level i), 16 a 5-5-5
// word, 24 0xRRGGBB, 32 the whole word as stored.
std::vector<std::uint8_t> encode_bmp(int width, int height, int bits,
                                     const std::vector<std::uint32_t>& pixels);

// Writes bytes to path, replacing it. False, with errno set, when it cannot.
bool write_bytes(const char* path, const std::vector<std::uint8_t>& bytes);
