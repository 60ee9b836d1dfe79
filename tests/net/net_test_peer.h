// A hand-driven end of a network play connection for tests: raw lines over a loopback socket,
// so that a test can play the other side correctly, or break the protocol on purpose.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// Connects to 127.0.0.1 (or ::1 when ipv6) on port, waiting at most two seconds; the socket
// or -1. The socket blocks, with a receive time-out of two seconds.
int peer_connect(int port, bool ipv6 = false);

// Listens on 127.0.0.1, port chosen by the system; the socket or -1, its port in port.
int peer_listen(int& port);

// Takes one connection from listening socket fd within two seconds; the socket or -1.
int peer_accept(int fd);

// Writes all of text; false if the connection broke.
bool peer_send(int fd, const std::string& text);

// Reads one line without its newline, waiting at most two seconds; empty at the end, on a
// time-out or a broken connection.
std::string peer_read_line(int fd);

// Answers the handshake of a host as a joining program of version would: hello, then the
// four pongs; reads up to the host's start line and returns it ("" if it never came).
std::string peer_join_handshake(int fd, const std::string& version);

// Closes fd.
void peer_close(int fd);

// A relay between a joining game and a host that changes one key in transit, so that the two
// games go out of step the way a fault on the way would make them.
struct KeyRewritingRelay {
    int listen_fd = -1;
    int port = 0;  // the joining game connects to 127.0.0.1 on this port
    int target_port = 0;
    int from_code = 0;
    int to_code = 0;
    std::atomic<bool> stopping{false};
    std::atomic<bool> rewrote{false};  // the key was changed on its way
    std::thread worker;
};

// Listens on 127.0.0.1 and starts the relay's thread: it takes one connection, connects to
// 127.0.0.1:target_port and passes every byte on both ways, except that the first "key CALL
// from_code" line from the target reaches the other side as "key CALL to_code". False if it
// cannot listen.
bool relay_start(KeyRewritingRelay& relay, int target_port, int from_code, int to_code);

// Stops the relay's thread and closes its sockets.
void relay_stop(KeyRewritingRelay& relay);
