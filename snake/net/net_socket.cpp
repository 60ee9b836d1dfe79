// Network play connections.
#include "net/net_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Makes fd non-blocking and closed on exec.
bool prepare_socket(int fd) {
    // Reads the status flags first because F_SETFL replaces the whole set; O_NONBLOCK is added to
    // what is there. Callers read until no datagram waits, and a blocking socket would stop them
    // at that last read.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
        fcntl(fd, F_SETFD, FD_CLOEXEC) != 0) {
        return false;
    }
    return true;
}

// Opens a UDP socket for one address family bound to port of every local address; -1 with
// errno set on failure.
int bind_on(int family, int port) {
    const int fd = socket(family, SOCK_DGRAM, 0);
    if (fd < 0) {
        return -1;
    }
    // No SO_REUSEADDR: on Linux a UDP port of that option is shared with any other socket that
    // sets it, of any user, and the datagrams go to either.
    const int off = 0;
    // Big enough for either family, and zeroed so that the fields not set below, such as the IPv6
    // scope, are 0.
    sockaddr_storage address{};
    socklen_t size = 0;
    if (family == AF_INET6) {
        // Both families on one socket, where the system allows it.
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
        auto* a = reinterpret_cast<sockaddr_in6*>(&address);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_any;
        a->sin6_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&address);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_ANY);
        a->sin_port = htons(static_cast<std::uint16_t>(port));
        size = sizeof *a;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 || !prepare_socket(fd)) {
        // close may change errno, and net_udp_open reads the errno of the failed step to decide
        // whether to try IPv4 and what to report.
        const int saved = errno;
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

}  // namespace

// CLOCK_MONOTONIC does not jump when the wall clock is set, so the difference of two results is a
// duration. Part milliseconds are cut off: 2 s and 1999999 ns give 2001.
std::uint64_t net_now_ms() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000U +
           static_cast<std::uint64_t>(t.tv_nsec) / 1000000U;
}

// Asks the system rather than the caller, since after a bind to port 0 only the system knows the
// port it picked; netplay_host shows this number to the player.
int net_bound_port(int fd) {
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        return -1;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
}

bool net_parse_port(const char* text, bool zero_allowed, int& port) {
    long value = 0;
    int digits = 0;
    for (; text[digits] != '\0'; ++digits) {
        // The test for a sixth digit comes before that digit is added, so value never passes 99999
        // and cannot overflow.
        if (text[digits] < '0' || text[digits] > '9' || digits == 5) {
            return false;
        }
        value = value * 10 + (text[digits] - '0');
    }
    // Refuses empty text and leading zeros: "080" fails, while "0" alone gets as far as the
    // zero_allowed test. "65536" has five digits, passes the loop and fails here. port is left as
    // it was on every failure.
    if (digits == 0 || (digits > 1 && text[0] == '0') || value > 65535 ||
        (value == 0 && !zero_allowed)) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

bool net_split_address(const char* text, char (&host)[NET_WHY_LIMIT], int& port) {
    const std::size_t length = std::strlen(text);
    // The host part is never longer than the whole text, so this one check makes room for the copy
    // and its terminator at the end.
    if (length == 0 || length >= sizeof host) {
        return false;
    }
    port = NET_DEFAULT_PORT;
    const char* port_text = nullptr;
    std::size_t host_length = length;
    const char* host_start = text;
    if (text[0] == '[') {
        const char* close = std::strchr(text, ']');
        if (close == nullptr || close == text + 1) {
            return false;
        }
        host_start = text + 1;
        host_length = static_cast<std::size_t>(close - host_start);
        // "[::1]:7000" leaves port_text at "7000", "[::1]" keeps the default port, and anything
        // else after the bracket, as in "[::1]x", is refused.
        if (close[1] == ':') {
            port_text = close + 2;
        } else if (close[1] != '\0') {
            return false;
        }
    } else if (const char* colon = std::strchr(text, ':');
               colon != nullptr && std::strchr(colon + 1, ':') == nullptr) {
        // Reached with exactly one colon: "box:7000" gives a host_length of 3 and the port text
        // "7000". "::1" has more than one, so it stays whole with the default port.
        host_length = static_cast<std::size_t>(colon - text);
        port_text = colon + 1;
    }
    // Catches ":7000", which has no host, and "box:", whose empty port text net_parse_port
    // refuses. Port 0 is refused too, as nobody can join it.
    if (host_length == 0 || (port_text != nullptr && !net_parse_port(port_text, false, port))) {
        return false;
    }
    std::memcpy(host, host_start, host_length);
    host[host_length] = '\0';
    return true;
}

void net_wait_readable(int fd, int timeout_ms) {
    // With fd at -1 no entry is passed, so poll just sleeps for the timeout. The result is
    // dropped: a timeout, a signal and a datagram all end the wait alike, and the caller finds out
    // by reading.
    pollfd p{fd, POLLIN, 0};
    poll(&p, fd >= 0 ? 1 : 0, timeout_ms);
}

void net_close(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

namespace {

// The address of a sockaddr as bytes, with the IPv6 flow label cleared so that two datagrams
// of one peer always compare alike.
void to_address(const sockaddr_storage& from, socklen_t size, NetAddress& address) {
    // Replaces the whole address first, so nothing of an earlier, longer one is left behind the
    // copied bytes.
    address = NetAddress{};
    const std::size_t n = size < sizeof address.bytes ? size : sizeof address.bytes;
    std::memcpy(address.bytes, &from, n);
    address.length = static_cast<std::uint8_t>(n);
    // The size test makes sure a whole sockaddr_in6 was copied before one of its fields is
    // written.
    if (from.ss_family == AF_INET6 && n >= sizeof(sockaddr_in6)) {
        reinterpret_cast<sockaddr_in6*>(address.bytes)->sin6_flowinfo = 0;
    }
}

}  // namespace

int net_udp_open(int port, char (&why)[NET_WHY_LIMIT]) {
    int fd = bind_on(AF_INET6, port);
    // Only a system without usable IPv6 leads to the IPv4 try. A port in use (EADDRINUSE) is
    // reported at once instead of being tried again on the other family.
    if (fd < 0 && (errno == EAFNOSUPPORT || errno == EADDRNOTAVAIL)) {
        fd = bind_on(AF_INET, port);
    }
    if (fd < 0) {
        snprintf(why, sizeof why, "cannot open UDP port %d: %s", port, std::strerror(errno));
    }
    return fd;
}

int net_udp_open_to(const char* host, int port, NetAddress& address, char (&why)[NET_WHY_LIMIT]) {
    addrinfo hints{};
    // AF_UNSPEC asks for IPv6 and IPv4 addresses alike; the loop below tries them in the order
    // given and keeps the first that connects.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    char service[8];
    snprintf(service, sizeof service, "%d", port);
    addrinfo* found = nullptr;
    const int error = getaddrinfo(host, service, &hints, &found);
    // getaddrinfo returns its own error codes, which gai_strerror turns into text; no list was
    // made, so there is none to free.
    if (error != 0) {
        snprintf(why, sizeof why, "%s: %s", host, gai_strerror(error));
        return -1;
    }
    int fd = -1;
    for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && !prepare_socket(fd)) {
            close(fd);
            fd = -1;
        }
        // Connected, the system reports a port where nothing listens (ICMP) at once.
        if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            // Keeps the reason connect failed past the close, for the message after the loop
            // should no later address work.
            const int saved = errno;
            close(fd);
            fd = -1;
            errno = saved;
        }
        if (fd >= 0) {
            // Goes through to_address, as the sender of each received datagram does, so that the
            // host's address has the same form in both.
            sockaddr_storage s{};
            std::memcpy(&s, a->ai_addr, a->ai_addrlen);
            to_address(s, a->ai_addrlen, address);
        }
    }
    if (fd < 0) {
        snprintf(why, sizeof why, "%s: %s", host, std::strerror(errno));
    }
    freeaddrinfo(found);
    return fd;
}

bool net_udp_send(int fd, const char* bytes, std::size_t length, const NetAddress& to) {
    const ssize_t n =
        sendto(fd, bytes, length, 0, reinterpret_cast<const sockaddr*>(to.bytes), to.length);
    // A full buffer or an interrupted call counts as sent: the datagram is gone, just like one
    // lost on the way, and is not tried again here.
    return n == static_cast<ssize_t>(length) ||
           (n < 0 &&
            (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS || errno == EINTR));
}

// MSG_TRUNC makes recvfrom return the datagram's real length, not the bytes copied. With a
// capacity of 100, a datagram of 300 bytes returns 101 and only the first 100 bytes are filled. An
// interrupted read is repeated; errors other than a refusal read as no datagram.
long net_udp_receive(int fd, char* bytes, std::size_t capacity, NetAddress& from) {
    for (;;) {
        sockaddr_storage s{};
        socklen_t size = sizeof s;
        const ssize_t n =
            recvfrom(fd, bytes, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&s), &size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // A refused earlier datagram (ICMP port unreachable) on a connected socket.
            return errno == ECONNREFUSED ? NET_RECEIVE_REFUSED : NET_RECEIVE_NONE;
        }
        to_address(s, size, from);
        // A datagram longer than capacity is cut; a length past it tells the parser so.
        return n > static_cast<ssize_t>(capacity) ? static_cast<long>(capacity) + 1 : n;
    }
}

// The test is for 0 or more because sodium_init returns 1 when libsodium already runs, as it does
// when a host draws a new key for its next wait.
void net_random_key(std::uint64_t (&key)[2]) {
    // sodium_init may be called again and again; it fails only when libsodium cannot start.
    if (sodium_init() >= 0) {
        randombytes_buf(key, sizeof key);
        return;
    }
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    key[0] = static_cast<std::uint64_t>(t.tv_nsec) ^ static_cast<std::uint64_t>(getpid()) << 32;
    key[1] = static_cast<std::uint64_t>(t.tv_sec) * 6364136223846793005ULL + net_now_ms();
}

void net_join_command(const char* address, int port, char (&text)[NET_WHY_LIMIT]) {
    // A colon marks an IPv6 address, so address must come without a port of its own. "::1" with
    // port 7000 becomes "snake --join [::1]:7000".
    const bool v6 = std::strchr(address, ':') != nullptr;
    char port_text[8] = "";
    if (port != NET_DEFAULT_PORT) {
        snprintf(port_text, sizeof port_text, ":%d", port);
    }
    // The cut at 200 characters leaves room for the rest: 13 for the command, 2 brackets and at
    // most 6 for the port make 221, within NET_WHY_LIMIT.
    snprintf(text, sizeof text, "snake --join %s%.200s%s%s", v6 ? "[" : "", address, v6 ? "]" : "",
             port_text);
}

void net_address_text(const NetAddress& address, char (&text)[NET_WHY_LIMIT]) {
    char host[NI_MAXHOST] = "?";
    char port[NI_MAXSERV] = "?";
    // The numeric flags keep this from asking a name server, which could hold up the game. The
    // result is not checked; the "?" texts are there for a failure.
    getnameinfo(reinterpret_cast<const sockaddr*>(address.bytes), address.length, host, sizeof host,
                port, sizeof port, NI_NUMERICHOST | NI_NUMERICSERV);
    // The address must stay first in the text: begin_session looks for "::ffff:" at its start to
    // show a mapped IPv4 player as plain IPv4.
    snprintf(text, sizeof text, "%.200s port %s", host, port);
}

int net_local_addresses(char (*out)[NET_WHY_LIMIT], int count) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        return 0;
    }
    int n = 0;
    for (const ifaddrs* a = list; a != nullptr && n < count; a = a->ifa_next) {
        // getifaddrs also lists interfaces that have no address, with a null pointer here.
        if (a->ifa_addr == nullptr) {
            continue;
        }
        if (a->ifa_addr->sa_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            const std::uint32_t host = ntohl(v4->sin_addr.s_addr);
            const bool loopback = (host >> 24) == 127;
            const bool link_local = (host >> 16) == 0xA9FE;  // 169.254/16
            if (!loopback && !link_local) {
                // n moves on only for an address that is kept, so the rows fill without gaps and
                // the loop's test of n keeps within count.
                inet_ntop(AF_INET, &v4->sin_addr, out[n++], NET_WHY_LIMIT);
            }
        } else if (a->ifa_addr->sa_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            if (!IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr) && !IN6_IS_ADDR_LINKLOCAL(&v6->sin6_addr)) {
                inet_ntop(AF_INET6, &v6->sin6_addr, out[n++], NET_WHY_LIMIT);
            }
        }
    }
    freeifaddrs(list);
    return n;
}
