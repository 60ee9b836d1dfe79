// A network play session: the handshake, the round trip and delay, the schedule of both sides'
// keys call by call, state digests, keep-alives and the checks that end a session cleanly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "net_protocol.h"
#include "net_socket.h"

// The schedule. Calls are counted from 1, the first call after the session began. A key that
// a side takes in during call N is sent at once for call N + delay; at the start of call N + 1
// the side marks call N + delay complete. Calls 1 .. delay hold no keys. Before each call both
// sides wait for the other's mark of it, then feed that call's keys, the host's first, so both
// games take the same keys in the same calls. Every check of a message follows from this: a
// key or mark is for the call after the last mark, never further ahead than the other side can
// be with the marks we sent, and a digest comes at most one call after our last mark.

inline constexpr int NET_KEEP_ALIVE_MS = 1000;
inline constexpr int NET_SILENCE_MS = 5000;
inline constexpr int NET_KEYS_PER_CALL = 16;  // a side's keys for one call; later ones are dropped
inline constexpr int NET_LINES_PER_SECOND = 1500;
inline constexpr unsigned long NET_DIGEST_CALLS = FRAMES_PER_SECOND;  // a digest a second
inline constexpr int NET_PENDING_KEYS = 2 * NET_MAX_DELAY * NET_KEYS_PER_CALL;
inline constexpr int NET_IN_BUFFER = 4096;
inline constexpr int NET_OUT_BUFFER = 16384;

enum class NetState : std::uint8_t {
    closed,     // no session: never begun, or over (why says how it ended)
    listening,  // the host waits for a player
    handshake,  // connected; hellos and the round trip are exchanged
    running,    // both sides play call by call
};

// How a session ended, for the program to act on.
enum class NetEnd : std::uint8_t {
    none,
    left,      // the other side said bye or closed the connection
    silent,    // nothing came for NET_SILENCE_MS
    refused,   // the other side runs another protocol or program version
    mismatch,  // the state digests differ
    faulty,    // a message broke the protocol
    failed,    // the connection could not be made or broke
};

// A key for a call.
struct NetKey {
    std::uint32_t call;
    std::uint16_t code;
};

// A first-in, first-out list of keys in call order.
struct NetKeyList {
    NetKey keys[NET_PENDING_KEYS];
    int first = 0;
    int count = 0;
};

struct NetSession {
    NetSide side = NetSide::host;
    NetState state = NetState::closed;
    NetEnd end = NetEnd::none;
    char why[NET_WHY_LIMIT] = {};  // what ended the session, or what the host refused
    bool refusal_noted = false;    // a host's refusal of a player, for the program to report
    int listen_fd = -1;
    int fd = -1;

    char in[NET_IN_BUFFER] = {};
    std::size_t in_used = 0;
    char out[NET_OUT_BUFFER] = {};
    std::size_t out_used = 0;
    std::uint64_t last_received_ms = 0;
    std::uint64_t last_sent_ms = 0;
    std::uint64_t rate_window_ms = 0;
    int rate_lines = 0;
    std::uint64_t bytes_sent = 0;
    std::uint64_t bytes_received = 0;

    // Handshake.
    bool hello_received = false;
    char peer_version[NET_VERSION_LIMIT + 1] = {};
    unsigned long pings = 0;  // the host: pings answered; the join side: pings seen
    std::uint64_t ping_sent_ms = 0;
    int round_trip_ms = 0;  // the longest measured
    int delay = 0;

    // The schedule: calls are counted from 1, the first call of the session.
    unsigned long call = 0;         // the call this side is at
    unsigned long sent_mark = 0;    // every key of ours up to this call is sent
    unsigned long remote_mark = 0;  // every key of theirs up to this call is here
    int local_keys_in_call = 0;     // ours sent for sent_mark + 1
    int remote_keys_in_call = 0;    // theirs for remote_mark + 1
    NetKeyList local;
    NetKeyList remote;

    unsigned long local_digest_call = 0;
    std::uint64_t local_digest = 0;
    unsigned long remote_digest_call = 0;
    std::uint64_t remote_digest = 0;

    unsigned long remote_resume_call = 0;  // the last call in which the other side went on
};

// Starts a host session that listens on port. False with why filled in when it cannot listen.
bool net_host(NetSession& s, int port, std::uint64_t now);

// Starts a join session connected to host:port (waiting at most NET_CONNECT_TIMEOUT_MS) and
// sends its hello. False with why filled in when no connection could be made.
bool net_join(NetSession& s, const char* host, int port, std::uint64_t now);

// Does everything that needs no one to wait: takes a waiting player, reads and checks what
// came, answers, measures, starts the session, sends a keep-alive when due and notices
// silence. The state and end say what it led to.
void net_poll(NetSession& s, std::uint64_t now);

// Handles bytes that came from the other side as net_poll does after reading them.
void net_receive(NetSession& s, const char* data, std::size_t length, std::uint64_t now);

// Begins call (one more than the last): marks our keys of the call before it as complete and,
// every NET_DIGEST_CALLS calls, sends digest, the state at the start of the call.
void net_begin_call(NetSession& s, unsigned long call, std::uint64_t digest, std::uint64_t now);

// True once the other side's keys for the current call are all here.
bool net_call_ready(const NetSession& s);

// Schedules a key of our player, taken during the current call, for call + delay and sends it.
// Past NET_KEYS_PER_CALL keys in one call, or in a call that never got the other side's keys,
// the key is dropped.
void net_send_key(NetSession& s, int code, std::uint64_t now);

// Takes the keys of the current call, the host's first, into out (room for capacity); returns
// how many. Only when net_call_ready.
int net_take_keys(NetSession& s, int* out, int capacity);

// Tells the other side that this side, paused in the current call, goes on.
void net_send_resume(NetSession& s, std::uint64_t now);

// True once the other side has gone on from a pause in the current call or a later one.
bool net_resume_came(const NetSession& s);

// Says bye, sends what is left as far as the socket takes it and closes the session.
void net_leave(NetSession& s);

// Closes every socket of the session at once, without a word.
void net_drop(NetSession& s);

// Waits at most timeout_ms for something from the other side (or a player, while listening).
void net_wait(const NetSession& s, int timeout_ms);
