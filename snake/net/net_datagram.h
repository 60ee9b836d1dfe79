// UDP network play datagrams: one table of kinds and their bounded fields that drives the
// parser, the writer and the error texts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/keys.h"
#include "rules/text_fields.h"

// A datagram is one text of printable ASCII, no newline, at most NET_DATAGRAM_LIMIT bytes:
//   snake-udp PROTOCOL TOKEN KIND FIELDS...
// PROTOCOL is 1..999 and keeps its place in every version, so that two versions can tell each
// other apart; TOKEN is 16 lower-case hex digits, the session token the host derived from the
// joiner's address (all zeros before the joiner has one). The fields of each kind follow the
// table in net_datagram.cpp; numbers are decimal without leading zeros, each with its bound.
//   hello PROGRAM DELAY PAD      a joiner asks to play (PAD: dots, so the answer is never longer)
//   cookie                       the host's answer: TOKEN is the one to echo
//   join PROGRAM DELAY PAD       the joiner echoes the token; the host now holds a slot for it
//   busy                         the host already plays with someone
//   refuse PROGRAM               the host runs another version (PROTOCOL is the host's)
//   play ...                     the state of a running session (see NetDatagram)
//   differ CALL                  the sender found that the digests of CALL differ
//   bye                          the sender leaves the session
inline constexpr const char* NET_UDP_NAME = "snake-udp";
inline constexpr unsigned long NET_UDP_PROTOCOL = 1;
inline constexpr unsigned long NET_UDP_MAX_PROTOCOL = 999;
inline constexpr int NET_DATAGRAM_LIMIT = 1200;
inline constexpr unsigned long NET_UDP_MAX_NUMBER = 4294967295UL;  // sequence numbers and calls
inline constexpr unsigned long NET_UDP_MAX_DELAY = 10;             // a side's input delay
inline constexpr int NET_KEYS_PER_CALL_LIMIT = 4;                  // a side's keys for one call
// The calls a play datagram may carry keys for, counted from its base: every unacknowledged
// key of a side lies in this window (the session waits rather than let it grow).
inline constexpr int NET_WINDOW_CALLS = 48;
inline constexpr int NET_KEY_CODE_BOUND = KEY_CODE_LIMIT;  // key codes are 0 .. bound - 1
inline constexpr int NET_HELLO_BYTES = 160;  // a joiner's hello and join, padded to this length
inline constexpr int NET_DIGESTS_CARRIED = 2;

enum class NetUdpKind : std::uint8_t { hello, cookie, join, busy, refuse, play, differ, bye };

// The keys of one call: the call is base + offset.
struct NetKeyGroup {
    std::uint8_t offset = 0;
    std::uint8_t count = 0;
    std::uint16_t codes[NET_KEYS_PER_CALL_LIMIT] = {};
};

// One datagram. Which fields count depends on kind (see the table in net_datagram.cpp).
struct NetDatagram {
    NetUdpKind kind = NetUdpKind::bye;
    unsigned long protocol = NET_UDP_PROTOCOL;
    std::uint64_t token = 0;
    char program[VERSION_TEXT_LIMIT + 1] = {};  // hello, join, refuse: the program version
    unsigned long delay = 0;                    // hello, join, play: the sender's input delay
    unsigned long pad = 0;                      // hello, join: padding dots
    // play:
    unsigned long seq = 0;         // this datagram's sequence number, from 1
    unsigned long seq_ack = 0;     // the highest sequence number the sender got from the receiver
    unsigned long call = 0;        // the call the sender runs next
    unsigned long final = 0;       // the sender's keys for every call up to this are all told
    unsigned long base = 0;        // key offsets count from this call; keys before it are known
    unsigned long ack = 0;         // the sender holds the receiver's keys for every call up to this
    unsigned long paused = 0;      // the call the sender is paused in, 0 when it runs
    unsigned long resumed = 0;     // the last call in which the sender went on from a pause
    unsigned long digest_ack = 0;  // the last digest call of the receiver that the sender holds
    unsigned long digest_call[NET_DIGESTS_CARRIED] = {};  // 0: none
    std::uint64_t digest[NET_DIGESTS_CARRIED] = {};
    int group_count = 0;
    NetKeyGroup groups[NET_WINDOW_CALLS] = {};
    // differ:
    unsigned long differ_call = 0;
};

// The word of kind ("play" for NetUdpKind::play).
const char* net_datagram_word(NetUdpKind kind);

// Writes datagram into out (no terminator counted) and returns its length. Its fields must keep
// the bounds that net_datagram_parse checks.
int net_datagram_format(const NetDatagram& datagram, char (&out)[NET_DATAGRAM_LIMIT + 1]);

// How a text read as a datagram.
enum class NetParse : std::uint8_t {
    ok,
    foreign,  // not a snake-udp datagram at all
    broken,   // a snake-udp datagram that breaks its grammar or a bound (why says how)
};

// Parses length bytes into datagram. Another protocol version parses only as far as its hello
// or refuse, whose shape every version keeps. why (when not null) gets what is wrong.
NetParse net_datagram_parse(const char* text, std::size_t length, NetDatagram& datagram,
                            const char** why);
