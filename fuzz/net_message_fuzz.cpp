// Fuzz target: arbitrary datagrams from the other side of a UDP network play session, or from
// strangers, through the datagram parser, the session's checks and the rollback driver.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "net/net_datagram.h"
#include "net/net_link.h"
#include "net/net_rollback.h"
#include "version.h"

namespace {

NetLink link;  // large: kept out of the fuzzer's stack frames
NetRollback driver;

struct Game {
    std::uint64_t state = 0;
    std::uint64_t saved[NET_SAVE_SLOTS] = {};
} game;

void save(void*, int slot) {
    game.saved[slot] = game.state;
}
void load(void*, int slot) {
    game.state = game.saved[slot];
}
void advance(void*, unsigned long call, const int* keys, int count, bool) {
    game.state = game.state * 31 + call;
    for (int k = 0; k < count; ++k) {
        game.state = game.state * 131 + static_cast<std::uint64_t>(keys[k]);
    }
}
std::uint64_t digest(void*, int slot) {
    return game.saved[slot];
}
constexpr NetGameOps OPS = {save, load, advance, digest, nullptr};

NetAddress address(std::uint8_t last) {
    NetAddress a;
    a.length = 16;
    a.bytes[0] = 2;
    a.bytes[7] = last;
    return a;
}

// What the session sends must keep its own grammar and bound.
void drain(std::uint64_t now) {
    NetOutgoing out;
    for (int i = 0; i < 8 && net_link_output(link, now, out); ++i) {
        NetDatagram d;
        if (out.length > NET_DATAGRAM_LIMIT ||
            net_datagram_parse(out.bytes, static_cast<std::size_t>(out.length), d, nullptr) !=
                NetParse::ok) {
            __builtin_trap();
        }
    }
}

// Feeds one datagram, checking that an answer is never longer than what it answers.
void feed(const std::string& text, const NetAddress& from, std::uint64_t now) {
    NetOutgoing answer;
    if (net_link_receive(link, text.data(), text.size(), from, now, answer) &&
        static_cast<std::size_t>(answer.length) > text.size()) {
        __builtin_trap();
    }
}

std::string padded(const char* text) {
    std::string s = text;
    s += ' ';
    while (s.size() < static_cast<std::size_t>(NET_HELLO_BYTES)) {
        s += '.';
    }
    return s;
}

}  // namespace

// The first byte picks the side (bit 0) and whether a good handshake comes first (bit 1). The
// rest is datagrams, one a line; a line that starts with '@' comes from a stranger, one that
// starts with '~' comes 700 ms later. TTTTTTTTTTTTTTTT in a line stands for the session token.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const bool host = (data[0] & 1) != 0;
    const bool handshake_first = (data[0] & 2) != 0;
    const NetAddress peer = address(1);
    const NetAddress stranger = address(2);
    std::uint64_t now = 1000;
    if (host) {
        net_link_host(link, 2, 11, 22, now);
    } else {
        net_link_join(link, peer, 2, now);
    }
    game = Game{};
    net_rollback_start(driver, OPS, nullptr);
    if (handshake_first && host) {
        NetOutgoing cookie;
        const std::string hello = padded("snake-udp 1 0000000000000000 hello fuzz 2");
        if (net_link_receive(link, hello.data(), hello.size(), peer, now, cookie)) {
            std::string join = padded("snake-udp 1 0000000000000000 join fuzz 2");
            join.replace(12, 16, cookie.bytes + 12, 16);
            feed(join, peer, now);
        }
    } else if (handshake_first) {
        drain(now);
        feed("snake-udp 1 0123456789abcdef cookie", peer, now);
    }
    char token[17];
    snprintf(token, sizeof token, "%016" PRIx64, link.channel.token);

    const char* p = reinterpret_cast<const char*>(data) + 1;
    const char* end = reinterpret_cast<const char*>(data) + size;
    int lines = 0;
    while (p < end && lines++ < 64) {
        const char* stop =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (stop == nullptr) {
            stop = end;
        }
        std::string line(p, static_cast<std::size_t>(stop - p));
        p = stop + 1;
        NetAddress from = peer;
        if (!line.empty() && line[0] == '@') {
            from = stranger;
            line.erase(0, 1);
        } else if (!line.empty() && line[0] == '~') {
            now += 700;
            line.erase(0, 1);
        }
        for (std::size_t at = line.find("TTTTTTTTTTTTTTTT"); at != std::string::npos;
             at = line.find("TTTTTTTTTTTTTTTT")) {
            line.replace(at, 16, token);
        }
        // The parser alone, then the session.
        NetDatagram d;
        const char* why = nullptr;
        if (net_datagram_parse(line.data(), line.size(), d, &why) != NetParse::ok &&
            why == nullptr) {
            __builtin_trap();
        }
        feed(line, from, now);
        now += 16;
        net_rollback_correct(driver, link);
        net_link_local_key(link, host ? 273 : 119);
        if (net_rollback_can_advance(driver, link)) {
            net_rollback_advance(driver, link);
        }
        drain(now);
    }
    return 0;
}
