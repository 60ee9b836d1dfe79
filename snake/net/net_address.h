// A peer's address as the socket layer gives it, compared and hashed as plain bytes.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr int NET_ADDRESS_BYTES = 28;  // a sockaddr_in6, the largest address we use

struct NetAddress {
    std::uint8_t bytes[NET_ADDRESS_BYTES] = {};
    std::uint8_t length = 0;
};

// True when a and b are the same address.
inline bool net_same_address(const NetAddress& a, const NetAddress& b) {
    return a.length == b.length && std::memcmp(a.bytes, b.bytes, a.length) == 0;
}
