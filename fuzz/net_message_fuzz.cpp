// Fuzz target: arbitrary bytes from the other side of a network play session, through the line
// framing, the message parser and the checks of the handshake and the key schedule.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "net_session.h"
#include "version.h"

namespace {

NetSession session;  // large: kept out of the fuzzer's stack frames

// Empties what the session sent, so that its output never fills up.
void drain(int fd) {
    char sink[4096];
    while (recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0) {
    }
}

}  // namespace

// The first byte picks the side (bit 0) and whether a good handshake comes first, so that the
// rest meets a running session (bit 1); the second splits the rest into two reads.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) {
        return 0;
    }
    const bool host = (data[0] & 1) != 0;
    const bool handshake_first = (data[0] & 2) != 0;
    const std::size_t split = size < 3 ? 0 : data[1] % (size - 2);
    data += 2;
    size -= 2;

    session = {};
    session.side = host ? NetSide::host : NetSide::join;
    session.state = NetState::handshake;
    session.fd = pair[0];
    std::uint64_t now = 1000;
    if (handshake_first) {
        const std::string hello = "snake-net " + std::to_string(NET_PROTOCOL_VERSION) + " " +
                                  SNAKE_VERSION +
                                  (host ? " join\npong 1\npong 2\npong 3\npong 4\n"
                                        : " host\nping 1\nping 2\nping 3\nping 4\nstart 2\n");
        net_receive(session, hello.data(), hello.size(), now);
        drain(pair[1]);
    }
    const char* bytes = reinterpret_cast<const char*>(data);
    net_receive(session, bytes, split, now);
    for (unsigned long call = 1; call <= 3 && session.state == NetState::running; ++call) {
        net_begin_call(session, call, call, now);
        if (net_call_ready(session)) {
            int keys[2 * NET_KEYS_PER_CALL];
            net_take_keys(session, keys, 2 * NET_KEYS_PER_CALL);
        }
        net_send_key(session, 273, now);
    }
    drain(pair[1]);
    now += 10;
    net_receive(session, bytes + split, size - split, now);
    drain(pair[1]);
    net_drop(session);
    close(pair[1]);
    return 0;
}
