// The fields of the project's text lines, as records and network play messages carry them: a
// program version, bounded decimal numbers and state digests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline constexpr int VERSION_TEXT_LIMIT = 32;
inline constexpr int NUMBER_DIGITS_LIMIT = 10;
inline constexpr int DIGEST_DIGITS = 16;  // a state digest: 16 lower-case hexadecimal digits

// True when the length bytes at text are 1..VERSION_TEXT_LIMIT letters, digits and . + - _ ~.
inline bool is_version_text(const char* text, std::size_t length) {
    if (length == 0 || length > static_cast<std::size_t>(VERSION_TEXT_LIMIT)) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                             (c >= 'A' && c <= 'Z') || (c != '\0' && std::strchr(".+-_~", c));
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Takes a decimal number of at most max from the text at p, which ends at end, moving p past
// it; false, p unmoved, if there is none, it has a leading zero, more than NUMBER_DIGITS_LIMIT
// digits or is larger than max.
inline bool read_decimal(const char*& p, const char* end, unsigned long max, unsigned long& out) {
    int digits = 0;
    unsigned long value = 0;
    while (p + digits < end && p[digits] >= '0' && p[digits] <= '9') {
        if (++digits > NUMBER_DIGITS_LIMIT) {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(p[digits - 1] - '0');
    }
    if (digits == 0 || (digits > 1 && p[0] == '0') || value > max) {
        return false;
    }
    p += digits;
    out = value;
    return true;
}

// Takes a digest of exactly DIGEST_DIGITS lower-case hexadecimal digits from the text at p,
// which ends at end, moving p past it; false, p unmoved, if there is none.
inline bool read_digest(const char*& p, const char* end, std::uint64_t& out) {
    if (end - p < DIGEST_DIGITS) {
        return false;
    }
    std::uint64_t value = 0;
    for (int k = 0; k < DIGEST_DIGITS; ++k) {
        const char c = p[k];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && (c < 'a' || c > 'f')) {
            return false;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    p += DIGEST_DIGITS;
    out = value;
    return true;
}
