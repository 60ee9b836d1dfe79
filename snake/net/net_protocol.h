// Network play messages: the lines two programs exchange, written and read back strictly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame_rate.h"
#include "key_codes.h"
#include "text_fields.h"

// Every message is one line of printable ASCII ended by a newline, at most NET_LINE_LIMIT bytes
// with its newline. Fields are separated by single spaces; numbers are decimal without leading
// zeros (the digest is 16 lower-case hex digits).
//   snake-net PROTOCOL PROGRAM SIDE   hello: protocol version, program version, host or join
//   ping SEQ / pong SEQ               round-trip measurement during the handshake (SEQ 1..4)
//   start DELAY                       the host starts the session with DELAY calls of delay
//   key CALL CODE                     a key of the sender's player, for call CALL
//   mark CALL                         the sender's keys for every call up to CALL are all sent
//   digest CALL HEX                   the sender's state digest at the start of call CALL
//   differ CALL                       the sender found that the digests of call CALL differ
//   resume CALL                       the sender, paused in call CALL, goes on; so does the
//                                     receiver once paused there
//   alive                             keep-alive, sent when nothing else was sent for a second
//   bye                               the sender leaves the session
// The hello line keeps this shape in every protocol version, so that two versions can tell
// each other apart.
inline constexpr const char* NET_PROTOCOL_NAME = "snake-net";
inline constexpr int NET_PROTOCOL_VERSION = 2;
inline constexpr int NET_LINE_LIMIT = 64;
inline constexpr unsigned long NET_MAX_CALL = 4294967295UL;
inline constexpr unsigned long NET_MAX_PROTOCOL = 999;
inline constexpr int NET_KEY_CODE_LIMIT = KEY_CODE_LIMIT;
static_assert(NET_KEY_CODE_LIMIT == 323, "the messages below name the bound");
inline constexpr int NET_PINGS = 4;
inline constexpr int NET_MIN_DELAY = 2;
inline constexpr int NET_MAX_DELAY = 30;
inline constexpr int NET_VERSION_LIMIT = VERSION_TEXT_LIMIT;
// A pause of both games, sent and scheduled as the Pause key: the game takes it as a pause,
// never into a key queue.
inline constexpr int NET_PAUSE_CODE = KEY_PAUSE;

enum class NetSide : std::uint8_t { host, join };
enum class NetKind : std::uint8_t {
    hello,
    ping,
    pong,
    start,
    key,
    mark,
    digest,
    differ,
    resume,
    alive,
    bye
};

// One message. Which fields count depends on kind: number is the protocol version (hello), the
// sequence number (ping, pong), the delay (start) or the call (key, mark, digest, differ,
// resume).
struct NetMessage {
    NetKind kind = NetKind::alive;
    unsigned long number = 0;
    int code = 0;
    std::uint64_t digest = 0;
    NetSide side = NetSide::host;
    char version[NET_VERSION_LIMIT + 1] = {};
};

// The word that starts a message of kind ("snake-net" for the hello).
const char* net_kind_name(NetKind kind);

// Writes message as one line, newline included, into out and returns its length. The fields
// must keep the bounds that net_parse checks.
int net_format(const NetMessage& message, char (&out)[NET_LINE_LIMIT + 1]);

// Parses one line of length bytes, its newline removed, into message. Returns null, or what is
// wrong with the line.
const char* net_parse(const char* line, std::size_t length, NetMessage& message);

// The delay in calls for a measured round trip of rtt_ms milliseconds: one call more than the
// frames that a one-way trip lasts, at least NET_MIN_DELAY and at most NET_MAX_DELAY.
int net_delay_for_round_trip(int rtt_ms);
