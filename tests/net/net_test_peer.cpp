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
#include <functional>
#include <string>

#include "net_protocol.h"

namespace {

constexpr int WAIT_MS = 2000;

void set_receive_timeout(int fd) {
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
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 1) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(a.sin_port);
    return fd;
}

int peer_accept(int fd) {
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
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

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

namespace {

constexpr int RELAY_POLL_MS = 20;

// Passes the complete lines in pending on to fd, the first key line of relay.from_code changed
// to relay.to_code; keeps a last line without its newline for later. False if fd broke.
bool pass_lines(KeyRewritingRelay& relay, std::string& pending, int fd) {
    const std::string code = " " + std::to_string(relay.from_code);
    std::size_t start = 0;
    std::string out;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = pending.substr(start, end - start);
        if (!relay.rewrote && line.rfind("key ", 0) == 0 && line.size() > code.size() &&
            line.compare(line.size() - code.size(), code.size(), code) == 0 &&
            line.find(' ', 4) == line.size() - code.size()) {
            line = line.substr(0, line.size() - code.size()) + " " + std::to_string(relay.to_code);
            relay.rewrote = true;
        }
        out += line + "\n";
    }
    pending.erase(0, start);
    return peer_send(fd, out);
}

void run_relay(KeyRewritingRelay& relay) {
    int player = -1;
    while (!relay.stopping && player < 0) {
        pollfd p{relay.listen_fd, POLLIN, 0};
        if (poll(&p, 1, RELAY_POLL_MS) == 1) {
            player = accept(relay.listen_fd, nullptr, nullptr);
        }
    }
    const int host = player < 0 ? -1 : peer_connect(relay.target_port);
    std::string from_host;
    char bytes[4096];
    while (!relay.stopping && host >= 0) {
        pollfd p[2] = {{player, POLLIN, 0}, {host, POLLIN, 0}};
        if (poll(p, 2, RELAY_POLL_MS) <= 0) {
            continue;
        }
        if ((p[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = recv(player, bytes, sizeof bytes, 0);
            if (n <= 0 || !peer_send(host, std::string(bytes, static_cast<std::size_t>(n)))) {
                break;
            }
        }
        if ((p[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
            const ssize_t n = recv(host, bytes, sizeof bytes, 0);
            if (n <= 0) {
                break;
            }
            from_host.append(bytes, static_cast<std::size_t>(n));
            if (!pass_lines(relay, from_host, player)) {
                break;
            }
        }
    }
    peer_close(host);
    peer_close(player);
}

}  // namespace

bool relay_start(KeyRewritingRelay& relay, int target_port, int from_code, int to_code) {
    relay.listen_fd = peer_listen(relay.port);
    if (relay.listen_fd < 0) {
        return false;
    }
    relay.target_port = target_port;
    relay.from_code = from_code;
    relay.to_code = to_code;
    relay.worker = std::thread(run_relay, std::ref(relay));
    return true;
}

void relay_stop(KeyRewritingRelay& relay) {
    relay.stopping = true;
    if (relay.worker.joinable()) {
        relay.worker.join();
    }
    peer_close(relay.listen_fd);
    relay.listen_fd = -1;
}
