// A delaying relay on the loopback interface, for the network play benchmark: takes one
// connection on 127.0.0.1:LISTEN, connects to 127.0.0.1:TARGET and passes the bytes on in both
// directions, each chunk held back DELAY milliseconds. Says "relay: listening" once it listens;
// ends when either side closes, printing the bytes passed each way.
//   usage: net_relay LISTEN TARGET DELAY
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net_socket.h"

namespace {

constexpr int CHUNK_BYTES = 2048;
constexpr int CHUNKS = 4096;  // in flight per direction: 100 ms of a game is a few hundred

struct Chunk {
    std::uint64_t due_ms;
    int length;
    char bytes[CHUNK_BYTES];
};

// One direction: bytes read from `from`, held, then written to `to`.
struct Direction {
    int from = -1;
    int to = -1;
    Chunk chunks[CHUNKS];
    int first = 0;
    int count = 0;
    std::uint64_t bytes = 0;
};

Direction ways[2];

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

void no_delay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// Reads what waits into a new chunk; false when the side closed.
bool take(Direction& d, int delay_ms) {
    if (d.count == CHUNKS) {
        return true;  // full: read later
    }
    Chunk& c = d.chunks[(d.first + d.count) % CHUNKS];
    const ssize_t n = recv(d.from, c.bytes, CHUNK_BYTES, 0);
    if (n <= 0) {
        return false;
    }
    c.length = static_cast<int>(n);
    c.due_ms = net_now_ms() + static_cast<std::uint64_t>(delay_ms);
    ++d.count;
    d.bytes += static_cast<std::uint64_t>(n);
    return true;
}

// Writes every chunk that is due; false when the side is gone.
bool pass_on(Direction& d) {
    while (d.count > 0 && d.chunks[d.first].due_ms <= net_now_ms()) {
        const Chunk& c = d.chunks[d.first];
        int done = 0;
        while (done < c.length) {
            const ssize_t n =
                send(d.to, c.bytes + done, static_cast<size_t>(c.length - done), MSG_NOSIGNAL);
            if (n <= 0) {
                return false;
            }
            done += static_cast<int>(n);
        }
        d.first = (d.first + 1) % CHUNKS;
        --d.count;
    }
    return true;
}

// Milliseconds until the next chunk is due, or -1 for none.
int next_due(const Direction& d) {
    if (d.count == 0) {
        return -1;
    }
    const std::uint64_t due = d.chunks[d.first].due_ms;
    const std::uint64_t now = net_now_ms();
    return due > now ? static_cast<int>(due - now) : 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 4) {
        fputs("usage: net_relay LISTEN TARGET DELAY\n", stderr);
        return 2;
    }
    const int listen_port = atoi(argv[1]);
    const int target_port = atoi(argv[2]);
    const int delay_ms = atoi(argv[3]);
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = loopback(listen_port);
    if (bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(listener, 1) != 0) {
        perror("net_relay: listen");
        return 1;
    }
    puts("relay: listening");  // the benchmark starts the joining game once it reads this
    fflush(stdout);
    const int player = accept(listener, nullptr, nullptr);
    close(listener);
    const int host = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in t = loopback(target_port);
    if (player < 0 || connect(host, reinterpret_cast<sockaddr*>(&t), sizeof t) != 0) {
        perror("net_relay: connect");
        return 1;
    }
    no_delay(player);
    no_delay(host);
    ways[0].from = player;
    ways[0].to = host;
    ways[1].from = host;
    ways[1].to = player;
    for (bool open = true; open;) {
        pollfd p[2] = {{player, POLLIN, 0}, {host, POLLIN, 0}};
        int timeout = -1;
        for (const Direction& d : ways) {
            const int due = next_due(d);
            if (due >= 0 && (timeout < 0 || due < timeout)) {
                timeout = due;
            }
        }
        poll(p, 2, timeout);
        for (int i = 0; i < 2 && open; ++i) {
            if ((p[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                open = take(ways[i], delay_ms);
            }
        }
        for (Direction& d : ways) {
            open = open && pass_on(d);
        }
    }
    printf("relay: %llu bytes join to host, %llu bytes host to join\n",
           static_cast<unsigned long long>(ways[0].bytes),
           static_cast<unsigned long long>(ways[1].bytes));
    close(player);
    close(host);
    return 0;
}
