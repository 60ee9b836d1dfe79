// A hand-driven end of a network play connection for tests.
#include "net_test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "net_protocol.h"

namespace {

// Wraps blocking loopback sockets so that a test can speak the line protocol by hand. A connected
// socket comes from peer_connect, or from peer_listen and then peer_accept; peer_send and
// peer_read_line work on it, and peer_join_handshake combines the two. The caller owns each
// returned socket and ends it with peer_close. Time limits turn a silent program into a failed
// call instead of a hung test.
constexpr int WAIT_MS = 2000;

// Bounds sends as well as receives. On Linux the send time-out also limits a blocking connect, so
// peer_connect calls this first.
void set_receive_timeout(int fd) {
    // Whole seconds only: a WAIT_MS below 1000 would give 0, which means no time-out.
    timeval t{WAIT_MS / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
}

}  // namespace

int peer_connect(int port, bool ipv6) {
    const int fd = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    set_receive_timeout(fd);
    int status = -1;
    if (ipv6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        status = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        status = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (status != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

int peer_listen(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    // The port is still 0 here, so bind picks a free one and only getsockname, called after it,
    // can tell which.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

int peer_accept(int fd) {
    // The listening socket has no time-out of its own, so poll keeps accept from waiting for ever.
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, WAIT_MS) != 1) {
        return -1;
    }
    const int player = accept(fd, nullptr, nullptr);
    if (player >= 0) {
        set_receive_timeout(player);
    }
    return player;
}

bool peer_send(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // MSG_NOSIGNAL turns a closed connection into an error return; SIGPIPE would end the whole
        // test program.
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads byte by byte so that nothing after the newline is taken from the next call. A blank line
// also returns "", and a line cut off before its newline is dropped.
std::string peer_read_line(int fd) {
    std::string line;
    char c = 0;
    while (recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') {
            return line;
        }
        line += c;
    }
    return "";
}

std::string peer_join_handshake(int fd, const std::string& version) {
    if (!peer_send(
            fd, "snake-net " + std::to_string(NET_PROTOCOL_VERSION) + " " + version + " join\n")) {
        return "";
    }
    // Lines other than pings and start, such as the host's hello, are skipped but counted, so a
    // host that never starts cannot hold the loop. "ping 3" is answered with "pong 3".
    for (int lines = 0; lines < 16; ++lines) {
        const std::string line = peer_read_line(fd);
        if (line.empty() || line.rfind("start ", 0) == 0) {
            return line;
        }
        if (line.rfind("ping ", 0) == 0 && !peer_send(fd, "pong " + line.substr(5) + "\n")) {
            return "";
        }
    }
    return "";
}

void peer_close(int fd) {
    if (fd >= 0) {
        close(fd);
    }
}
