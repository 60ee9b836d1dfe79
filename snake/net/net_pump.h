// Moves datagrams between a UDP socket and a session: every datagram waiting is read and handed
// to the session (an empty one too: it is a stranger's, and reading goes on), each answer is
// sent, and a port the system reports closed is told to the session.
#pragma once

#include "net/net_link.h"

// Reads at most limit waiting datagrams from fd into s at now, sending the answers that must go
// at once, then notices the session's deadlines. Returns how many datagrams it read.
int net_pump_receive(NetLink& s, int fd, int limit, std::uint64_t now);

// Sends every datagram s has due at now on fd.
void net_pump_send(NetLink& s, int fd, std::uint64_t now);
