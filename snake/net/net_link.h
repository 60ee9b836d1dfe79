// A UDP network play session as a plain state machine: the handshake, the schedule of both
// sides' keys, the confirmed frontier, digests, pauses and every check that ends a session.
// Datagrams in, datagrams out and the time passed in everywhere; no sockets, no clock.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net/net_channel.h"
#include "net/net_datagram.h"
#include "rules/frame_rate.h"
#include "rules/key_codes.h"

// The schedule. Calls are counted from 1, the first call of the session; each side counts the
// calls it has begun. A key of our player taken in before call N begins acts at call N + d (d
// this side's input delay, 0..10, sent in the handshake); once call N begins our keys up to
// N + d are complete and every datagram says so. The other side's keys are held call by call
// as they come; the confirmed frontier F is the last call for which both sides' keys are all
// held. A side may run call N only while N <= F + W (W, the prediction window below): past
// it the game waits. Beyond F the other side's keys are predicted (no key) and corrected by
// the rollback driver when they come.
//
// A shared key (F1, F2, F5, F6, F10, pause) taken in before call N begins acts at call
// N + d + W. The other side can run that call only once it holds our keys up to call N + d,
// and every datagram that tells it those carries the shared key too (or the key was already
// acknowledged), so both sides know of it before either runs its call. A call that holds a
// shared key runs only once it is confirmed: no correction ever reaches back across it, and
// both sides act on it at the same call. While a side waits to begin such a call, its own keys
// for it are complete at once (with no input delay they would be complete only once it began,
// and two such sides would wait for each other); a key taken in meanwhile acts a call later.
//
// Digests: each side sends its digest of the state at the start of call 60k once both sides'
// keys for every call before it are held, and repeats it until it is acknowledged. A side can
// begin call N only while N <= F + W, so its keys complete up to 60k + W + d mean it already
// had everything for its digest of 60k: keys complete beyond that while that digest has not
// come are faulty.
//
// The handshake, kept stateless on the host until the joiner proves its address:
//   joiner: hello PROGRAM DELAY, padded to NET_HELLO_BYTES, every NET_HANDSHAKE_RESEND_MS
//   host:   cookie with TOKEN (a keyed hash of the joiner's address), busy or refuse; each
//           answer a single datagram no longer than the one it answers, and never resent
//   joiner: join PROGRAM DELAY with TOKEN, padded likewise, until the host's first play
//   host:   takes the slot, remembers the joiner's delay and starts sending play datagrams
// The whole handshake is bounded to NET_HANDSHAKE_MS on both sides.

inline constexpr int NET_PREDICTION_CALLS = 12;  // W: 200 ms of calls at 60 a second
inline constexpr int NET_DEFAULT_INPUT_DELAY = 2;
inline constexpr int NET_HANDSHAKE_MS = 5000;
inline constexpr int NET_HANDSHAKE_RESEND_MS = 250;
inline constexpr int NET_STALL_MS = 5000;  // keep-alives without progress for this long end it
inline constexpr unsigned long NET_UDP_DIGEST_CALLS = FRAMES_PER_SECOND;  // a digest a second
// The furthest the other side's keys can lie beyond the call we run next: its own lead over us
// within both prediction windows, its delay and a shared key's lead.
inline constexpr unsigned long NET_AHEAD_CALLS =
    3 * NET_PREDICTION_CALLS + 2 * NET_UDP_MAX_DELAY + 4;
inline constexpr int NET_LINK_KEYS_LIMIT = 2 * NET_KEYS_PER_CALL_LIMIT;
// A waiting host names each address it turns away once, at most this many, and counts the rest,
// saying how many at most every NET_REPEATS_TOLD_MS.
inline constexpr int NET_NOTED_ADDRESSES = 32;
inline constexpr int NET_REPEATS_TOLD_MS = 10000;
// A side whose own steps lie this far apart stood still (stopped, or its clock jumped): the
// other side has heard nothing for as long and ends the session for silence.
inline constexpr int NET_STOOD_STILL_MS = NET_UDP_SILENCE_MS;
// The clock: how far this side runs ahead of the other, sampled at each play datagram that
// tells a new call of the other side, is averaged over this many samples (as GGPO's time sync
// averages its frame advantage), so that the jitter of the way evens out. The side ahead by
// more than NET_CLOCK_AHEAD_MILLICALLS waits a call, at most once every NET_CLOCK_WAIT_GAP_CALLS.
inline constexpr int NET_CLOCK_WINDOW = 64;
inline constexpr long NET_CLOCK_AHEAD_MILLICALLS = 2000;
inline constexpr int NET_CLOCK_WAIT_GAP_CALLS = 20;
inline constexpr int NET_LINK_WHY_LIMIT = 256;

static_assert(NET_AHEAD_CALLS + NET_PREDICTION_CALLS + 4 < NET_KEY_RING, "the ring holds them");

enum class NetRole : std::uint8_t { host, join };

enum class NetLinkState : std::uint8_t {
    closed,     // no session: never begun, or over (end and why say how)
    listening,  // the host waits for a player
    hello,      // the joiner waits for the host's cookie
    joining,    // the joiner echoed the token and waits for the host's first play datagram
    starting,   // the host holds the joiner's slot and waits for its first play datagram
    running,    // both sides play
};

enum class NetLinkEnd : std::uint8_t {
    none,
    quit,         // this side left
    left,         // the other side said bye
    silent,       // nothing came for NET_UDP_SILENCE_MS
    stalled,      // datagrams came but the other side's keys did not move on for NET_STALL_MS
    timeout,      // the handshake took longer than NET_HANDSHAKE_MS
    refused,      // the other side runs another protocol or program version
    busy,         // the host plays with someone else
    mismatch,     // the state digests differ
    faulty,       // a datagram broke the protocol
    stood_still,  // this side did not run for NET_STOOD_STILL_MS (stopped, or a clock jump)
    port_closed,  // the system says nothing listens on the host's port
};

// A datagram to send and where to.
struct NetOutgoing {
    char bytes[NET_DATAGRAM_LIMIT + 1] = {};
    int length = 0;
    NetAddress to;
};

struct NetLink {
    NetRole role = NetRole::host;
    NetLinkState state = NetLinkState::closed;
    NetLinkEnd end = NetLinkEnd::none;
    char why[NET_LINK_WHY_LIMIT] = {};      // what ended the session
    char note[NET_LINK_WHY_LIMIT] = {};     // the host: the last player it turned away, and why
    bool note_new = false;                  // a note the program has not reported yet
    NetAddress noted[NET_NOTED_ADDRESSES];  // the addresses a note named
    int noted_count = 0;
    unsigned long repeats = 0;  // players turned away again (or past the table), not yet told
    std::uint64_t repeats_told_ms = 0;
    std::uint64_t stepped_ms = 0;  // the last time this side received, ticked or sent
    std::uint64_t key[2] = {};     // the host's key for tokens
    int delay = NET_DEFAULT_INPUT_DELAY;
    int remote_delay = 0;
    char remote_program[VERSION_TEXT_LIMIT + 1] = {};
    std::uint64_t started_ms = 0;  // the handshake began
    std::uint64_t hello_sent_ms = 0;
    bool hello_due = false;
    NetChannel channel;

    unsigned long next_call = 1;    // the call this side begins next
    unsigned long remote_call = 0;  // the call the other side said it begins next
    std::uint64_t progress_ms = 0;  // the other side's keys last moved on (completed calls)

    long ahead_samples[NET_CLOCK_WINDOW] = {};  // millicalls this side ran ahead, the last ones
    int ahead_count = 0;
    int ahead_next = 0;
    long ahead_sum = 0;
    int calls_since_clock_wait = 0;

    unsigned long paused = 0;  // the call this side is paused in, 0 when it runs
    unsigned long resumed = 0;
    unsigned long remote_paused = 0;
    unsigned long remote_resumed = 0;

    unsigned long own_digest_call[NET_DIGESTS_CARRIED] = {};
    std::uint64_t own_digest[NET_DIGESTS_CARRIED] = {};
    unsigned long digest_acked = 0;
    unsigned long remote_digest_call[NET_DIGESTS_CARRIED] = {};
    std::uint64_t remote_digest[NET_DIGESTS_CARRIED] = {};
    unsigned long remote_digest_held = 0;

    int farewells = 0;  // bye or differ datagrams still to send
    unsigned long differ_call = 0;
};

// Starts a host session that waits for a player, with this side's input delay and a random
// key for tokens (both words from the caller, so the session itself needs no randomness). A
// later session of the same program should get a fresh key (net_random_key), so that a late
// datagram of an earlier session never bears the new session's token.
void net_link_host(NetLink& s, int delay, std::uint64_t key_0, std::uint64_t key_1,
                   std::uint64_t now);

// Starts a join session towards the host at address; its hello goes out with the next output.
void net_link_join(NetLink& s, const NetAddress& host, int delay, std::uint64_t now);

// Takes one datagram of length bytes that came from address. True when it must be answered at
// once with answer (the host's answer to a stranger: one datagram, never longer than this one).
bool net_link_receive(NetLink& s, const char* bytes, std::size_t length, const NetAddress& from,
                      std::uint64_t now, NetOutgoing& answer);

// Notices the deadlines: the handshake's, silence and a stall.
void net_link_tick(NetLink& s, std::uint64_t now);

// The next datagram to send now, if one is due (call until false).
bool net_link_output(NetLink& s, std::uint64_t now, NetOutgoing& out);

// Schedules a key of this side, taken in before the next call begins: our player's keys at
// next_call + delay (a call later when that call is already complete, while a shared key's
// call waits), the shared ones W calls after that. Returns the call it acts at, or 0 when it
// is dropped: it is neither, its call already holds NET_KEYS_PER_CALL_LIMIT keys, or no
// session runs.
unsigned long net_link_local_key(NetLink& s, int code);

// True when code is a key that side's player, or both, may send.
bool net_link_key_allowed(NetRole side, int code);

// The confirmed frontier: the last call for which both sides' keys are all held.
unsigned long net_link_confirmed(const NetLink& s);

// True when the game may begin call next_call now: the session runs, the call lies within the
// prediction window, our keys fit the window of datagrams and, if it holds a shared key, it is
// confirmed.
bool net_link_can_begin(const NetLink& s);

// Begins next_call: our keys up to it + delay are complete.
void net_link_begin_call(NetLink& s);

// True when the other side's keys for call are all held.
bool net_link_remote_known(const NetLink& s, unsigned long call);

// How many keys of the other side are held for call (complete or not).
int net_link_remote_count(const NetLink& s, unsigned long call);

// Writes the keys for call into out, the host's first: ours as scheduled, the other side's as
// held (none when they are not known yet). Returns how many.
int net_link_keys(const NetLink& s, unsigned long call, int (&out)[NET_LINK_KEYS_LIMIT]);

// Hands over our digest of the state at the start of call (a multiple of 60) once both sides'
// keys for every earlier call are held. A mismatch with the other side's ends the session.
void net_link_digest(NetLink& s, unsigned long call, std::uint64_t digest);

// This side is paused in call (the pause key acted there).
void net_link_pause(NetLink& s, unsigned long call);

// This side goes on from its pause; the other side follows once paused there.
void net_link_go_on(NetLink& s);

// True when this side is paused and the other side went on from a pause in that call or later.
bool net_link_other_went_on(const NetLink& s);

// How many calls this side runs ahead of the other (negative: behind), from the other side's
// last call and half the round trip, at this moment.
int net_link_calls_ahead(const NetLink& s);

// Asked before each call that may run: true when this side should wait a call for the other's
// clock instead (it runs ahead over the window by more than NET_CLOCK_AHEAD_MILLICALLS, and
// NET_CLOCK_WAIT_GAP_CALLS calls went since the last such wait). The samples then count the
// call waited.
bool net_link_clock_wait_due(NetLink& s);

// The system said that nothing listens on the peer's port: a joiner's handshake ends at once.
void net_link_port_closed(NetLink& s);

// Leaves the session: it is over (quit), and the next outputs say bye.
void net_link_leave(NetLink& s);

// The SipHash-2-4 of length bytes under the 128-bit key (key_0, key_1): libsodium's
// crypto_shorthash, whose key is key_0's bytes then key_1's and whose hash is a word, each read
// low byte first.
std::uint64_t net_keyed_hash(std::uint64_t key_0, std::uint64_t key_1, const std::uint8_t* bytes,
                             std::size_t length);
