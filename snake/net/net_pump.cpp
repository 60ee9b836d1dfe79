// Moves datagrams between a UDP socket and a session.
#include "net/net_pump.h"

#include <cerrno>

#include "net/net_socket.h"

namespace {

// Sends out on fd; a refusal of a connected socket's peer port is told to s.
void send_one(NetLink& s, int fd, const NetOutgoing& out) {
    if (!net_udp_send(fd, out.bytes, static_cast<std::size_t>(out.length), out.to) &&
        errno == ECONNREFUSED) {
        net_link_port_closed(s);
    }
}

}  // namespace

int net_pump_receive(NetLink& s, int fd, int limit, std::uint64_t now) {
    char bytes[NET_DATAGRAM_LIMIT + 1];
    NetAddress from;
    NetOutgoing answer;
    int taken = 0;
    while (taken < limit) {
        const long length = net_udp_receive(fd, bytes, NET_DATAGRAM_LIMIT, from);
        if (length == NET_RECEIVE_NONE) {
            break;
        }
        if (length == NET_RECEIVE_REFUSED) {
            net_link_port_closed(s);
            continue;
        }
        ++taken;
        if (net_link_receive(s, bytes, static_cast<std::size_t>(length), from, now, answer)) {
            send_one(s, fd, answer);
        }
    }
    net_link_tick(s, now);
    return taken;
}

void net_pump_send(NetLink& s, int fd, std::uint64_t now) {
    NetOutgoing out;
    while (net_link_output(s, now, out)) {
        send_one(s, fd, out);
    }
}
