// Network play sockets: UDP over plain POSIX sockets, names and addresses through getaddrinfo
// (IPv4 and IPv6), every socket non-blocking.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net_address.h"

inline constexpr int NET_DEFAULT_PORT = 7650;
inline constexpr int NET_WHY_LIMIT = 256;

// Milliseconds of a monotonic clock.
std::uint64_t net_now_ms();

// The port that socket fd is bound to, or -1.
int net_bound_port(int fd);

// Splits "HOST", "HOST:PORT", "[ADDR]" or "[ADDR]:PORT" (an IPv6 address in brackets; a bare
// IPv6 address, with more than one colon, takes the default port) into host and port. False if
// the text is empty, too long, or its port is not 1..65535.
bool net_split_address(const char* text, char (&host)[NET_WHY_LIMIT], int& port);

// Reads a port number 1..65535 (0 too when zero_allowed) from text; false if it is not one.
bool net_parse_port(const char* text, bool zero_allowed, int& port);

// Waits at most timeout_ms for fd to become readable.
void net_wait_readable(int fd, int timeout_ms);

// Closes fd if it is open and sets it to -1.
void net_close(int& fd);

// Opens a UDP socket bound to port (0: the system picks one) of every local address, IPv6 and
// IPv4 alike where the system allows. A port that another socket holds is refused: no other
// program shares it. Returns it, or -1 with why filled in (the port named).
int net_udp_open(int port, char (&why)[NET_WHY_LIMIT]);

// Resolves host (a name or an address) on port into address and opens a UDP socket of its
// family, connected to it: only its datagrams come in, and a port where nothing listens is
// reported by net_udp_receive. Returns it, or -1 with why filled in.
int net_udp_open_to(const char* host, int port, NetAddress& address, char (&why)[NET_WHY_LIMIT]);

// Sends one datagram to address without waiting. False only when the system refused it for a
// reason other than a full buffer (a datagram dropped on the way is never known); errno is then
// ECONNREFUSED when an earlier datagram of a connected socket found no one listening.
bool net_udp_send(int fd, const char* bytes, std::size_t length, const NetAddress& to);

inline constexpr long NET_RECEIVE_NONE = -1;     // no datagram waits
inline constexpr long NET_RECEIVE_REFUSED = -2;  // the connected peer's port is closed

// Takes one waiting datagram into bytes, filling from: its length (0 for an empty datagram,
// capacity + 1 when it was longer than capacity and cut), NET_RECEIVE_NONE when none waits, or
// NET_RECEIVE_REFUSED when the system reported that an earlier datagram of a connected socket
// found no one listening.
long net_udp_receive(int fd, char* bytes, std::size_t capacity, NetAddress& from);

// Fills key with random words from the kernel's generator (libsodium's randombytes_buf); from
// the clock and the process id only should libsodium fail to start.
void net_random_key(std::uint64_t (&key)[2]);

// Writes this machine's addresses as numeric text into the first rows of out, at most count of
// them, leaving out the loopback and link-local ones; returns how many it wrote.
int net_local_addresses(char (*out)[NET_WHY_LIMIT], int count);

// Writes the command another machine types to join a host at address (numeric text) on port
// into text: "snake --join ADDRESS", ":PORT" after it unless port is NET_DEFAULT_PORT, an IPv6
// address in brackets (which net_split_address reads back).
void net_join_command(const char* address, int port, char (&text)[NET_WHY_LIMIT]);

// Writes address as numeric text ("ADDRESS port PORT") into text.
void net_address_text(const NetAddress& address, char (&text)[NET_WHY_LIMIT]);
