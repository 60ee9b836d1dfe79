// A hand-driven end of a network play connection for tests: raw lines over a loopback socket,
// so that a test can play the other side correctly, or break the protocol on purpose.
#pragma once

#include <string>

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
