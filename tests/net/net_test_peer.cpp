// A hand-driven end of a UDP network play session for tests.
#include "net_test_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "net/net_datagram.h"

namespace {

// peer_open turns this into whole seconds with the microseconds left at zero, so 2000 gives 2 s
// and 2500 would give 2 s as well. A value below 1000 would give 0, which SO_RCVTIMEO takes as no
// time-out at all.
constexpr int WAIT_MS = 2000;
constexpr int RELAY_POLL_MS = 20;
// Each try can wait the full receive time-out, so a silent host holds peer_join for up to 20 * 2 s
// = 40 s.
constexpr int HANDSHAKE_TRIES = 20;

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    return a;
}

// The word at index (counted from 0) of a datagram's text, or "".
std::string word_at(const std::string& text, int index) {
    // Words are split at white space, so in "snake-udp 1 TOKEN KIND" index 2 is the token and
    // index 3 the kind. A text with too few words, the empty one of a time-out included, gives "".
    std::istringstream in(text);
    std::string word;
    for (int i = 0; i <= index; ++i) {
        if (!(in >> word)) {
            return "";
        }
    }
    return word;
}

}  // namespace

int peer_open(int& port) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in a = loopback(0);
    socklen_t size = sizeof a;
    // Binding to port 0 lets the system pick a free port; getsockname then overwrites a with the
    // address really bound, which is where port is read from below. On failure port keeps its old
    // value.
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
        close(fd);
        return -1;
    }
    timeval t{WAIT_MS / 1000, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    port = ntohs(a.sin_port);
    return fd;
}

int peer_open_refusing(int& port) {
    const int fd = peer_open(port);
    // Connected to its own port, the socket takes datagrams from itself alone: the system
    // refuses everyone else's as it does where nothing listens, while the port stays taken.
    const sockaddr_in self = loopback(port);
    // After a failed peer_open there is no socket to connect, so the test of fd comes first and
    // the -1 passes through to the caller.
    if (fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&self), sizeof self) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool peer_send(int fd, int to_port, const std::string& text) {
    const sockaddr_in a = loopback(to_port);
    return sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&a),
                  sizeof a) == static_cast<ssize_t>(text.size());
}

std::string peer_receive(int fd, int* from_port) {
    // One byte above the limit, because recvfrom cuts a longer datagram to the buffer: an
    // oversized one then shows as longer than the limit instead of just filling it.
    char bytes[NET_DATAGRAM_LIMIT + 1];
    sockaddr_in from{};
    socklen_t size = sizeof from;
    const ssize_t n =
        recvfrom(fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&from), &size);
    // A time-out or error gives -1 and an empty datagram 0; both come back as "", with from_port
    // left as it was.
    if (n <= 0) {
        return "";
    }
    if (from_port != nullptr) {
        *from_port = ntohs(from.sin_port);
    }
    return std::string(bytes, static_cast<std::size_t>(n));
}

std::string peer_padded(std::string text, std::size_t length) {
    // The space is added before the length is looked at, so the dots form a word of their own:
    // "ab" padded to 5 becomes "ab ..". A text already at length or beyond is not cut and still
    // grows by the space.
    text += ' ';
    while (text.size() < length) {
        text += '.';
    }
    return text;
}

std::string peer_join(int fd, int port, const std::string& version, std::string* answer) {
    const std::string header = std::string(NET_UDP_NAME) + " " + std::to_string(NET_UDP_PROTOCOL);
    std::string token;
    // An empty token means no cookie has come yet, so the try sends a hello; with a token it sends
    // a join. A time-out or a reply of another kind just leads to the next try, which repeats the
    // request and so makes up for a lost datagram.
    for (int tries = 0; tries < HANDSHAKE_TRIES; ++tries) {
        const std::string kind = token.empty() ? "hello" : "join";
        const std::string shown = token.empty() ? "0000000000000000" : token;
        peer_send(
            fd, port,
            peer_padded(header + " " + shown + " " + kind + " " + version + " 2", NET_HELLO_BYTES));
        const std::string reply = peer_receive(fd);
        // Only a real reply is stored, so time-outs after it do not wipe the host's last answer.
        if (answer != nullptr && !reply.empty()) {
            *answer = reply;
        }
        const std::string reply_kind = word_at(reply, 3);
        if (reply_kind == "cookie") {
            token = word_at(reply, 2);
        } else if (reply_kind == "play") {
            return token;
        } else if (reply_kind == "refuse" || reply_kind == "busy") {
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

// text with every key from_code of its key groups ("OFFSET:CODE,CODE") turned into to_code.
std::string rewrite_keys(KeyRewritingRelay& relay, const std::string& text) {
    std::istringstream in(text);
    std::string out;
    for (std::string word; in >> word;) {
        // In a play datagram only the key groups hold a colon, so the numbers and digests before
        // them pass unchanged. With 273 turned into 274, "3:273,19" becomes "3:274,19".
        const std::size_t colon = word.find(':');
        if (colon != std::string::npos) {
            std::string codes = word.substr(colon + 1);
            std::string rewritten;
            std::istringstream list(codes);
            for (std::string code; std::getline(list, code, ',');) {
                // Whole codes are compared, so a from_code of 27 leaves 273 alone.
                if (code == std::to_string(relay.from_code)) {
                    code = std::to_string(relay.to_code);
                    relay.rewrote = true;
                }
                rewritten += (rewritten.empty() ? "" : ",") + code;
            }
            word = word.substr(0, colon + 1) + rewritten;
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// One socket serves both directions, and the sender's port tells them apart: what comes from
// target_port goes to the player, anything else is taken as the player's and goes to the target.
void run_relay(KeyRewritingRelay& relay) {
    int player_port = 0;
    char bytes[NET_DATAGRAM_LIMIT + 1];
    while (!relay.stopping) {
        pollfd p{relay.fd, POLLIN, 0};
        // The short poll keeps the thread from sitting in recvfrom for its two seconds, so a stop
        // is noticed within about RELAY_POLL_MS.
        if (poll(&p, 1, RELAY_POLL_MS) != 1) {
            continue;
        }
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            recvfrom(relay.fd, bytes, sizeof bytes, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n <= 0) {
            continue;
        }
        const std::string text(bytes, static_cast<std::size_t>(n));
        const int port = ntohs(from.sin_port);
        if (port == relay.target_port) {
            // Until the joining game has sent something its port is unknown, and what the host
            // sends is dropped.
            if (player_port != 0) {
                peer_send(relay.fd, player_port, rewrite_keys(relay, text));
            }
        } else {
            player_port = port;
            peer_send(relay.fd, relay.target_port, text);
        }
    }
}

}  // namespace

bool relay_start(KeyRewritingRelay& relay, int target_port, int from_code, int to_code) {
    relay.fd = peer_open(relay.port);
    if (relay.fd < 0) {
        return false;
    }
    relay.target_port = target_port;
    relay.from_code = from_code;
    relay.to_code = to_code;
    // The thread works on the caller's own relay, passed by reference, so the relay must stay in
    // place until relay_stop. The fields the thread reads are set before it starts.
    relay.worker = std::thread(run_relay, std::ref(relay));
    return true;
}

void relay_stop(KeyRewritingRelay& relay) {
    relay.stopping = true;
    // Joining comes before the close because the thread uses the socket until it ends. A relay
    // that never started has no thread to join, and join would throw.
    if (relay.worker.joinable()) {
        relay.worker.join();
    }
    peer_close(relay.fd);
    relay.fd = -1;
}
