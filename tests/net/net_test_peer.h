// A hand-driven end of a UDP network play session for tests: raw datagrams over the loopback
// interface, so that a test can play the other side's handshake, or break the protocol on purpose;
// and a relay that changes a key on its way.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// Opens a UDP socket on 127.0.0.1, port chosen by the system (in port), with a receive time-out
// of two seconds; the socket or -1.
int peer_open(int& port);

// Opens a UDP socket on 127.0.0.1 as peer_open does, that holds its port but takes no datagram
// from anyone else: the system answers theirs as from a port where nothing listens.
int peer_open_refusing(int& port);

// Sends text as one datagram to 127.0.0.1:to_port; false if the system refused it.
bool peer_send(int fd, int to_port, const std::string& text);

// The next datagram that comes, waiting at most two seconds; empty on a time-out. from_port,
// when not null, gets the port it came from.
std::string peer_receive(int fd, int* from_port = nullptr);

// text padded with a space and dots to length bytes, as a joiner pads its hello and join.
std::string peer_padded(std::string text, std::size_t length);

// Plays a joiner of program version towards the host on port: hello, then the join with the
// token of the host's cookie, until the host's first play datagram. Returns the token, or ""
// when no play datagram came (the host's last answer in answer, when not null).
std::string peer_join(int fd, int port, const std::string& version, std::string* answer = nullptr);

// Closes fd.
void peer_close(int fd);

// A relay between a joining game and a host that changes one key in transit, in every datagram
// of the host's that carries it, so that the two games go out of step the way a fault on the way
// would make them.
struct KeyRewritingRelay {
    int fd = -1;
    int port = 0;  // the joining game sends to 127.0.0.1 on this port
    int target_port = 0;
    int from_code = 0;
    int to_code = 0;
    std::atomic<bool> stopping{false};
    std::atomic<bool> rewrote{false};  // the key was changed on its way
    std::thread worker;
};

// Opens the relay's socket on 127.0.0.1 and starts its thread: every datagram from the joining
// game goes to 127.0.0.1:target_port, every one from there back to the joining game, with each
// key from_code in it turned into to_code. False if it cannot open its socket.
bool relay_start(KeyRewritingRelay& relay, int target_port, int from_code, int to_code);

// Stops the relay's thread and closes its socket.
void relay_stop(KeyRewritingRelay& relay);
