// Opening and loading the glyph strip file: regular files only, BMP sizes checked before loading.
#include "strip_file.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int CORE_HEADER_SIZE = 12;  // the oldest header: 16-bit width and height
constexpr std::size_t CORE_HEADER_END = FILE_HEADER_SIZE + CORE_HEADER_SIZE;
constexpr std::size_t INFO_FIELDS_END = FILE_HEADER_SIZE + 20;  // through the compression field
constexpr std::size_t HEAD_BYTES = INFO_FIELDS_END;

// Compressions in which a few bytes can stand for any number of pixels (run lengths that end
// the image at once, or a whole embedded JPEG or PNG): no bound from the file size.
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_JPEG = 4;
constexpr std::uint32_t BI_PNG = 5;

std::uint32_t little_endian(const std::uint8_t* bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value * 256 + bytes[i];
    }
    return value;
}

std::uint64_t magnitude(std::uint32_t field) {
    const auto value = static_cast<std::int32_t>(field);
    return value < 0 ? 0 - static_cast<std::int64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace

bool bmp_claim_acceptable(const std::uint8_t* bytes, std::size_t size, std::uint64_t file_size,
                          char* reason, std::size_t reason_size) {
    if (size < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
        return true;
    }
    const bool core = size >= FILE_HEADER_SIZE + 4 &&
                      little_endian(bytes + FILE_HEADER_SIZE, 4) == CORE_HEADER_SIZE;
    if (size < (core ? CORE_HEADER_END : INFO_FIELDS_END)) {
        std::snprintf(reason, reason_size, "the BMP header is cut short");
        return false;
    }
    // The loader reads the same fields, at these places, from the two kinds of header.
    const std::uint8_t* fields = bytes + FILE_HEADER_SIZE + 4;
    const std::uint64_t width =
        core ? little_endian(fields, 2) : magnitude(little_endian(fields, 4));
    const std::uint64_t height =
        core ? little_endian(fields + 2, 2) : magnitude(little_endian(fields + 4, 4));
    const std::uint32_t bits = little_endian(fields + (core ? 6 : 10), 2);
    const std::uint32_t compression = core ? 0 : little_endian(fields + 12, 4);
    const std::uint64_t pixels = width * height;
    const bool packed = compression == BI_RLE8 || compression == BI_RLE4 ||
                        compression == BI_JPEG || compression == BI_PNG;
    // Each pixel of an unpacked image takes its bits in the file, so a file of n bytes holds at
    // most 8n / bits of them: a larger claim is a damaged or hostile header.
    if (!packed && pixels > file_size * 8 / (bits == 0 ? 1 : bits)) {
        std::snprintf(reason, reason_size,
                      "the BMP header claims %" PRIu64 "x%" PRIu64 " pixels of %" PRIu32
                      " bits, more than its %" PRIu64 " bytes can hold",
                      width, height, bits, file_size);
        return false;
    }
    // The loader makes a surface of the claimed size before it reads a pixel, up to 2 GiB for a
    // header of a few bytes. A strip needs 575x9; 64 Mi pixels is far beyond any real one and
    // keeps that surface under 256 MiB.
    if (pixels > MAX_STRIP_PIXELS) {
        std::snprintf(reason, reason_size,
                      "the BMP header claims %" PRIu64 "x%" PRIu64 " pixels, more than the %" PRIu64
                      " this tool loads",
                      width, height, MAX_STRIP_PIXELS);
        return false;
    }
    return true;
}

SDL_Surface* load_strip_file(const char* name, char* reason, std::size_t reason_size) {
    reason[0] = '\0';
    // Without O_NONBLOCK a FIFO would block the open itself until a writer came.
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SDL_SetError("Couldn't open %s", name);
        return nullptr;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::snprintf(reason, reason_size, "not a regular file");
        close(fd);
        return nullptr;
    }
    std::uint8_t head[HEAD_BYTES];
    const ssize_t got = pread(fd, head, sizeof head, 0);
    if (got < 0) {
        std::snprintf(reason, reason_size, "cannot read: %s", std::strerror(errno));
        close(fd);
        return nullptr;
    }
    if (!bmp_claim_acceptable(head, static_cast<std::size_t>(got),
                              static_cast<std::uint64_t>(info.st_size), reason, reason_size)) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        std::snprintf(reason, reason_size, "cannot read: %s", std::strerror(errno));
        close(fd);
        return nullptr;
    }
    SDL_RWops* source = SDL_RWFromFP(file, 1);
    if (source == nullptr) {
        std::fclose(file);
        return nullptr;
    }
    // IMG_Load's own type hint: the name's extension.
    const char* dot = std::strrchr(name, '.');
    return IMG_LoadTyped_RW(source, 1, dot != nullptr ? const_cast<char*>(dot + 1) : nullptr);
}
