// The UDP channel of a network play session: the peer's address and token, sequence numbers
// and acknowledgements, both sides' keys call by call with redundancy, the counters, the rate
// limit and the timers of keep-alive and silence. No sockets: datagrams in and out as bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net_address.h"
#include "net/net_datagram.h"

inline constexpr int NET_KEY_RING = 128;            // calls of keys held per side (a power of two)
inline constexpr int NET_SEQ_WINDOW = 64;           // sequence numbers remembered for duplicates
inline constexpr int NET_RECEIVE_PER_SECOND = 600;  // datagrams taken from the peer a second
inline constexpr int NET_SEND_GAP_MS = 4;  // datagrams sent at most this often: 250 a second
inline constexpr int NET_RESEND_MS = 15;   // a datagram with unacknowledged news, this often
inline constexpr int NET_UDP_KEEP_ALIVE_MS = 250;  // a datagram at least this often
inline constexpr int NET_UDP_SILENCE_MS = 5000;    // nothing accepted for this long ends a session
// The furthest a sequence number may lie beyond the highest taken: the peer sends at most one
// datagram every NET_SEND_GAP_MS and a session ends after NET_UDP_SILENCE_MS without one, so
// twice that many lost in a row is already beyond anything a real peer can send.
inline constexpr unsigned long NET_SEQ_JUMP_LIMIT = 2 * NET_UDP_SILENCE_MS / NET_SEND_GAP_MS;

// The keys of one side for one call.
struct NetCallKeys {
    std::uint32_t call = 0;  // which call this entry holds (0: none)
    std::uint8_t count = 0;
    std::uint16_t codes[NET_KEYS_PER_CALL_LIMIT] = {};
};

// What the channel counted; per session.
struct NetCounters {
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;  // of datagrams from the peer with its token
    unsigned long datagrams_sent = 0;
    unsigned long datagrams_received = 0;
    unsigned long foreign = 0;    // from another address, without the token or not ours at all
    unsigned long duplicate = 0;  // a sequence number already taken
    unsigned long stale = 0;      // older than the sequence numbers remembered
    unsigned long reordered = 0;  // came after a later one, and merged
    unsigned long over_rate = 0;  // beyond NET_RECEIVE_PER_SECOND
};

struct NetChannel {
    NetAddress peer;
    std::uint64_t token = 0;
    bool remote_allowed[NET_KEY_CODE_BOUND] = {};  // the key codes the peer may send

    unsigned long seq_out = 0;   // the last sequence number sent
    unsigned long seq_in = 0;    // the highest sequence number taken
    std::uint64_t seq_seen = 0;  // bit i: seq_in - i was taken
    std::uint64_t sent_ms[NET_SEQ_WINDOW] = {};
    int round_trip_ms = -1;  // the last measured, -1 before the first

    // Our keys: every call up to own_final is complete; the peer holds them up to own_acked.
    NetCallKeys own[NET_KEY_RING];
    unsigned long own_final = 0;
    unsigned long own_acked = 0;
    unsigned long own_top = 0;  // the last call with a key of ours
    bool own_news = false;      // something the peer has not seen since the last datagram
    // The peer's keys: complete up to remote_final.
    NetCallKeys remote[NET_KEY_RING];
    unsigned long remote_final = 0;

    std::uint64_t last_received_ms = 0;
    std::uint64_t last_sent_ms = 0;
    std::uint64_t rate_window_ms = 0;
    int rate_count = 0;
    NetCounters counters;
};

// Sets channel up for a peer at address with token, taking keys from it in allowed.
void net_channel_open(NetChannel& c, const NetAddress& peer, std::uint64_t token,
                      const bool (&allowed)[NET_KEY_CODE_BOUND], std::uint64_t now);

// How a datagram from the peer went.
enum class NetTake : std::uint8_t {
    merged,   // taken (also when it came out of order)
    dropped,  // not the peer's, a duplicate, stale or over the rate: counted, nothing else
    faulty,   // it contradicts what is held or breaks a bound: why says how
};

// Checks a parsed datagram that came from address against the channel: the address, token,
// sequence number and rate. Counts it. Returns merged when the caller should take it in, faulty
// (why filled in) when its sequence number jumps more than NET_SEQ_JUMP_LIMIT ahead.
NetTake net_channel_accept(NetChannel& c, const NetAddress& from, const NetDatagram& d,
                           std::size_t length, std::uint64_t now, char (&why)[256]);

// Takes the keys, finality and acknowledgement of an accepted play datagram. ahead_limit is the
// last call the peer may name. Faulty, with why filled in, when keys contradict keys already held
// for the same call or a bound is broken.
NetTake net_channel_merge(NetChannel& c, const NetDatagram& d, unsigned long ahead_limit,
                          char (&why)[256]);

// Adds a key of ours for call, which must lie after own_final. False when that call holds
// NET_KEYS_PER_CALL_LIMIT keys already or lies beyond the window.
bool net_channel_add_key(NetChannel& c, unsigned long call, int code);

// Marks our keys up to call complete.
void net_channel_finish(NetChannel& c, unsigned long call);

// The keys of side (own or remote) for call, or null when none are held.
const NetCallKeys* net_channel_keys(const NetChannel& c, bool own, unsigned long call);

// Fills the channel's part of a play datagram (sequence, acknowledgements, finality and every
// key the peer has not acknowledged) and counts it as sent at now.
void net_channel_fill(NetChannel& c, NetDatagram& d, std::uint64_t now);

// True when a datagram is due: news the peer has not seen, unacknowledged keys not sent for
// NET_RESEND_MS, or nothing sent for NET_UDP_KEEP_ALIVE_MS; never sooner than NET_SEND_GAP_MS
// after the last.
bool net_channel_due(const NetChannel& c, std::uint64_t now);

// Counts bytes sent to the peer.
void net_channel_count_sent(NetChannel& c, std::size_t length);
