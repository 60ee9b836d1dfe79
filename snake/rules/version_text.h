// The text of a program version, as records and network play messages carry it.
#pragma once

#include <cstddef>
#include <cstring>

inline constexpr int VERSION_TEXT_LIMIT = 32;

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
