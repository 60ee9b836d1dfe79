// Writing uncompressed BMP files: headers, grey palette and bottom-up padded rows.
#include "bmp_writer.h"

#include <cerrno>
#include <cstdio>

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int PALETTE_ENTRIES = 256;

// Shifts the value rather than copying its memory, so the bytes come out least significant first
// on any host. Bits above the requested count are dropped: 0xAABBCC with bytes 3 appends CC BB AA.
void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(int width, int height, int bits,
                                     const std::vector<std::uint32_t>& pixels) {
    const int pixel_bytes = bits / 8;
    // BMP rows end on a four-byte boundary: 575 pixels at 24 bits take 1725 bytes, rounded up to
    // 1728.
    const int row_bytes = (width * pixel_bytes + 3) / 4 * 4;
    const int palette_bytes = bits == 8 ? PALETTE_ENTRIES * 4 : 0;
    const int data_offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + palette_bytes;
    const int data_bytes = row_bytes * height;

    std::vector<std::uint8_t> out;
    out.reserve(data_offset + data_bytes);
    out.push_back('B');
    out.push_back('M');
    put_le(out, data_offset + data_bytes, 4);
    put_le(out, 0, 4);
    put_le(out, data_offset, 4);

    put_le(out, INFO_HEADER_SIZE, 4);
    put_le(out, width, 4);
    put_le(out, height, 4);  // positive: rows are stored bottom-up
    put_le(out, 1, 2);       // planes
    put_le(out, bits, 2);
    put_le(out, 0, 4);  // no compression
    put_le(out, data_bytes, 4);
    put_le(out, 2835, 4);  // 72 dpi
    put_le(out, 2835, 4);
    put_le(out, bits == 8 ? PALETTE_ENTRIES : 0, 4);
    put_le(out, 0, 4);

    // Each entry is blue, green, red and a zero byte, so grey level 0x80 is written 80 80 80 00.
    // At other depths palette_bytes is 0 and nothing is added.
    for (int i = 0; i < palette_bytes / 4; ++i) {
        put_le(out, 0x010101u * i, 4);
    }
    // The caller's row 0 is the top one, so the walk starts at the last. The index is unchecked:
    // pixels must hold width * height values.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            put_le(out, pixels[static_cast<std::size_t>(y) * width + x], pixel_bytes);
        }
        for (int pad = width * pixel_bytes; pad < row_bytes; ++pad) {
            out.push_back(0);
        }
    }
    return out;
}

bool write_bytes(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved because fclose may overwrite errno, and the caller should see why the write failed.
    const int write_errno = errno;
    // Buffered bytes may reach the disk only now, so a close can fail after a complete fwrite.
    const bool closed = std::fclose(file) == 0;
    if (!written) {
        errno = write_errno;
    }
    return written && closed;
}
