// A UDP network play session as a plain state machine.
#include "net/net_link.h"

#include <sodium.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "version.h"

namespace {

constexpr const char* PROGRAM_VERSION = SNAKE_VERSION;

// A key that changes the screen or the flow for both games: a shared row's game key in the key
// table, or the pause, which the program's keys serve.
bool is_shared(int code) {
    const KeyBinding* row = binding_for_game_key(code);
    return code == KEY_PAUSE || (row != nullptr && row->queue == QUEUE_OTHER);
}

[[gnu::format(printf, 3, 4)]] void end_link(NetLink& s, NetLinkEnd end, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(s.why, sizeof s.why, format, args);
    va_end(args);
    s.state = NetLinkState::closed;
    s.end = end;
}

// A host turns the player at from away but goes on waiting for another: the first time for an
// address, and while the table of them has room, a note names it; the rest are counted.
[[gnu::format(printf, 3, 4)]] void note(NetLink& s, const NetAddress& from, const char* format,
                                        ...) {
    for (int k = 0; k < s.noted_count; ++k) {
        if (net_same_address(s.noted[k], from)) {
            ++s.repeats;
            return;
        }
    }
    if (s.noted_count == NET_NOTED_ADDRESSES || s.note_new) {
        ++s.repeats;  // a table full, or a note still to report this step
        return;
    }
    s.noted[s.noted_count++] = from;
    va_list args;
    va_start(args, format);
    vsnprintf(s.note, sizeof s.note, format, args);
    va_end(args);
    s.note_new = true;
}

// The waiting host says how many players it turned away without a note, at most every
// NET_REPEATS_TOLD_MS.
void tell_repeats(NetLink& s, std::uint64_t now) {
    if (s.repeats == 0 || s.note_new || now - s.repeats_told_ms < NET_REPEATS_TOLD_MS) {
        return;
    }
    snprintf(s.note, sizeof s.note, "turned away %lu more datagrams of players already named",
             s.repeats);
    s.note_new = true;
    s.repeats = 0;
    s.repeats_told_ms = now;
}

// True when the session has a peer (or is finding one) and this side's steps lie so far apart
// that it stood still: it ends, saying so, before the silence it made is blamed on the other.
bool stood_still(NetLink& s, std::uint64_t now) {
    const std::uint64_t last = s.stepped_ms;
    s.stepped_ms = now;
    if (s.state == NetLinkState::closed || s.state == NetLinkState::listening || last == 0 ||
        now < last || now - last < NET_STOOD_STILL_MS) {
        return false;
    }
    end_link(s, NetLinkEnd::stood_still,
             "this side stood still for %llu seconds (stopped, or its clock jumped)",
             static_cast<unsigned long long>((now - last) / 1000));
    s.farewells = s.channel.token != 0 ? 3 : 0;
    return true;
}

// How far this side runs ahead, in thousandths of a call, of the other side that said it
// begins their_call next, half a round trip ago.
long millicalls_ahead(const NetLink& s, unsigned long their_call) {
    const long trip = s.channel.round_trip_ms < 0 ? 0 : s.channel.round_trip_ms;
    return (static_cast<long>(s.next_call) - static_cast<long>(their_call)) * 1000 -
           trip * FRAMES_PER_SECOND / 2;
}

// A sample of how far this side runs ahead, taken when a play datagram tells a new call of the
// other side's.
void sample_ahead(NetLink& s, unsigned long their_call) {
    const long ahead = millicalls_ahead(s, their_call);
    if (s.ahead_count == NET_CLOCK_WINDOW) {
        s.ahead_sum -= s.ahead_samples[s.ahead_next];
    } else {
        ++s.ahead_count;
    }
    s.ahead_samples[s.ahead_next] = ahead;
    s.ahead_sum += ahead;
    s.ahead_next = (s.ahead_next + 1) % NET_CLOCK_WINDOW;
}

// How far this side ran ahead of the other, in thousandths of a call, averaged over the window
// of samples (0 before any).
long average_ahead(const NetLink& s) {
    return s.ahead_count == 0 ? 0 : s.ahead_sum / s.ahead_count;
}

std::uint64_t token_of(const NetLink& s, const NetAddress& address) {
    const std::uint64_t t = net_keyed_hash(s.key[0], s.key[1], address.bytes, address.length);
    return t == 0 ? 1 : t;
}

void allowed_table(NetRole side, bool (&allowed)[NET_KEY_CODE_BOUND]) {
    for (int code = 0; code < NET_KEY_CODE_BOUND; ++code) {
        allowed[code] = net_link_key_allowed(side, code);
    }
}

// Writes datagram d as the answer or output out to address to.
void put(const NetDatagram& d, const NetAddress& to, NetOutgoing& out) {
    out.length = net_datagram_format(d, out.bytes);
    out.to = to;
}

// The hello or join of a joiner, padded so that no answer is longer.
void greeting(const NetLink& s, NetUdpKind kind, NetOutgoing& out) {
    NetDatagram d;
    d.kind = kind;
    d.token = kind == NetUdpKind::join ? s.channel.token : 0;
    snprintf(d.program, sizeof d.program, "%s", PROGRAM_VERSION);
    d.delay = static_cast<unsigned long>(s.delay);
    d.pad = 1;
    const int bare = net_datagram_format(d, out.bytes);
    d.pad += bare < NET_HELLO_BYTES ? static_cast<unsigned long>(NET_HELLO_BYTES - bare) : 0;
    put(d, s.channel.peer, out);
}

bool versions_match(const NetDatagram& d) {
    return d.protocol == NET_UDP_PROTOCOL && std::strcmp(d.program, PROGRAM_VERSION) == 0;
}

// The host's answer to a datagram from an address that holds no slot.
bool answer_stranger(NetLink& s, const NetDatagram& d, std::size_t length, const NetAddress& from,
                     std::uint64_t now, NetOutgoing& answer) {
    NetDatagram reply;
    const bool busy = s.state != NetLinkState::listening;
    if (d.kind == NetUdpKind::hello && !versions_match(d)) {
        note(s, from,
             "refused a player of snake %s (protocol %lu); this is snake %s (protocol %lu)",
             d.program, d.protocol, PROGRAM_VERSION, NET_UDP_PROTOCOL);
        reply.kind = NetUdpKind::refuse;
        snprintf(reply.program, sizeof reply.program, "%s", PROGRAM_VERSION);
    } else if (d.kind == NetUdpKind::hello && busy) {
        reply.kind = NetUdpKind::busy;
    } else if (d.kind == NetUdpKind::hello) {
        reply.kind = NetUdpKind::cookie;
        reply.token = token_of(s, from);
    } else if (d.kind == NetUdpKind::join && d.token == token_of(s, from) && versions_match(d)) {
        if (busy) {
            reply.kind = NetUdpKind::busy;
        } else {
            bool allowed[NET_KEY_CODE_BOUND];
            allowed_table(NetRole::join, allowed);
            net_channel_open(s.channel, from, d.token, allowed, now);
            s.remote_delay = static_cast<int>(d.delay);
            snprintf(s.remote_program, sizeof s.remote_program, "%s", d.program);
            s.state = NetLinkState::starting;
            s.started_ms = now;
            s.progress_ms = now;
            return false;
        }
    } else {
        ++s.channel.counters.foreign;
        return false;
    }
    put(reply, from, answer);
    if (static_cast<std::size_t>(answer.length) > length) {
        return false;  // never more bytes than came
    }
    return true;
}

// The slot of a digest of call in a side's two carried digests.
int digest_slot(unsigned long call) {
    return static_cast<int>(call / NET_UDP_DIGEST_CALLS % NET_DIGESTS_CARRIED);
}

void compare_digests(NetLink& s, unsigned long call) {
    const int k = digest_slot(call);
    if (s.own_digest_call[k] == call && s.remote_digest_call[k] == call &&
        s.own_digest[k] != s.remote_digest[k]) {
        end_link(s, NetLinkEnd::mismatch, "the games differ at call %lu", call);
        s.differ_call = call;
        s.farewells = 3;
    }
}

// Takes the digests, pause and call of a play datagram from the peer.
void take_play(NetLink& s, const NetDatagram& d, std::uint64_t now) {
    char why[256];
    const unsigned long before = s.channel.remote_final;
    if (d.delay != static_cast<unsigned long>(s.remote_delay)) {
        end_link(s, NetLinkEnd::faulty, "faulty datagram: its delay %lu is not %d", d.delay,
                 s.remote_delay);
        return;
    }
    if (net_channel_merge(s.channel, d, s.next_call + NET_AHEAD_CALLS, why) == NetTake::faulty) {
        end_link(s, NetLinkEnd::faulty, "faulty datagram: %s", why);
        return;
    }
    const unsigned long latest_own =
        s.own_digest_call[0] > s.own_digest_call[1] ? s.own_digest_call[0] : s.own_digest_call[1];
    if (d.digest_ack > latest_own) {
        end_link(s, NetLinkEnd::faulty, "faulty datagram: it acknowledges a digest of call %lu",
                 d.digest_ack);
        return;
    }
    if (d.digest_ack > s.digest_acked) {
        s.digest_acked = d.digest_ack;
    }
    for (int i = 0; i < NET_DIGESTS_CARRIED; ++i) {
        const unsigned long call = d.digest_call[i];
        if (call == 0) {
            continue;
        }
        if (call % NET_UDP_DIGEST_CALLS != 0 || call > s.channel.own_final + 1) {
            end_link(s, NetLinkEnd::faulty, "faulty datagram: a digest of call %lu", call);
            return;
        }
        const int k = digest_slot(call);
        if (s.remote_digest_call[k] == call && s.remote_digest[k] != d.digest[i]) {
            end_link(s, NetLinkEnd::faulty, "faulty datagram: two digests of call %lu", call);
            return;
        }
        if (call + NET_UDP_DIGEST_CALLS > s.remote_digest_held) {
            s.remote_digest_call[k] = call;
            s.remote_digest[k] = d.digest[i];
        }
        if (call > s.remote_digest_held) {
            s.remote_digest_held = call;
        }
        compare_digests(s, call);
        if (s.state == NetLinkState::closed) {
            return;
        }
    }
    // Keys complete past 60k + W + d mean the sender had all it needed for its digest of 60k.
    const unsigned long lead = NET_PREDICTION_CALLS + static_cast<unsigned long>(s.remote_delay);
    if (s.channel.remote_final > lead + NET_UDP_DIGEST_CALLS) {
        const unsigned long owed =
            (s.channel.remote_final - lead - 1) / NET_UDP_DIGEST_CALLS * NET_UDP_DIGEST_CALLS;
        if (owed > s.remote_digest_held) {
            end_link(s, NetLinkEnd::faulty,
                     "faulty datagram: its keys reach call %lu, but its digest of call %lu never "
                     "came",
                     s.channel.remote_final, owed);
            return;
        }
    }
    // Progress is keys completed: a call number that rises alone proves nothing.
    if (s.channel.remote_final > before) {
        s.progress_ms = now;
    }
    if (d.call > s.remote_call) {
        s.remote_call = d.call;
        sample_ahead(s, d.call);
    }
    s.remote_paused = d.paused;
    if (d.resumed > s.remote_resumed) {
        s.remote_resumed = d.resumed;
    }
}

// A datagram from the peer's address with its token.
void take_from_peer(NetLink& s, const NetDatagram& d, std::size_t length, const NetAddress& from,
                    std::uint64_t now) {
    char why[256];
    const NetTake taken = net_channel_accept(s.channel, from, d, length, now, why);
    if (taken == NetTake::faulty) {
        end_link(s, NetLinkEnd::faulty, "faulty datagram: %s", why);
        return;
    }
    if (taken != NetTake::merged) {
        return;
    }
    switch (d.kind) {
        case NetUdpKind::play:
            if (s.state == NetLinkState::starting || s.state == NetLinkState::joining) {
                s.state = NetLinkState::running;
                s.progress_ms = now;
            }
            take_play(s, d, now);
            break;
        case NetUdpKind::bye:
            end_link(s, NetLinkEnd::left, "the other side left");
            break;
        case NetUdpKind::differ:
            end_link(s, NetLinkEnd::mismatch, "the other side found the games differ at call %lu",
                     d.differ_call);
            break;
        default:
            break;  // a late copy of the handshake
    }
}

// True when either side's keys held for call include a shared one.
bool holds_shared_key(const NetLink& s, unsigned long call) {
    for (int side = 0; side < 2; ++side) {
        const NetCallKeys* keys = net_channel_keys(s.channel, side == 0, call);
        for (int k = 0; keys != nullptr && k < keys->count; ++k) {
            if (is_shared(keys->codes[k])) {
                return true;
            }
        }
    }
    return false;
}

// A call that holds a shared key waits until it is confirmed; with no input delay our keys for
// it would be complete only once it begins, so both sides could wait for each other. Our keys
// for it are complete now instead, and keys taken in while it waits act a call later.
void complete_shared_call(NetLink& s) {
    if (s.state == NetLinkState::running && s.channel.own_final < s.next_call &&
        holds_shared_key(s, s.next_call)) {
        net_channel_finish(s.channel, s.next_call);
    }
}

}  // namespace

std::uint64_t net_keyed_hash(std::uint64_t key_0, std::uint64_t key_1, const std::uint8_t* bytes,
                             std::size_t length) {
    static_assert(crypto_shorthash_KEYBYTES == 16 && crypto_shorthash_BYTES == 8);
    unsigned char key[crypto_shorthash_KEYBYTES];
    for (int b = 0; b < 8; ++b) {
        key[b] = static_cast<unsigned char>(key_0 >> (8 * b));
        key[8 + b] = static_cast<unsigned char>(key_1 >> (8 * b));
    }
    unsigned char hash[crypto_shorthash_BYTES];
    crypto_shorthash(hash, bytes, length, key);
    std::uint64_t h = 0;
    for (int b = 7; b >= 0; --b) {
        h = h << 8 | hash[b];
    }
    return h;
}

bool net_link_key_allowed(NetRole side, int code) {
    if (is_shared(code)) {
        return true;
    }
    // The host plays player 1, the joiner player 2: each side sends its player's game keys.
    const KeyBinding* row = binding_for_game_key(code);
    return row != nullptr &&
           row->queue == (side == NetRole::host ? QUEUE_PLAYER_1 : QUEUE_PLAYER_2);
}

void net_link_host(NetLink& s, int delay, std::uint64_t key_0, std::uint64_t key_1,
                   std::uint64_t now) {
    s = NetLink{};
    s.role = NetRole::host;
    s.state = NetLinkState::listening;
    s.delay = delay;
    s.key[0] = key_0;
    s.key[1] = key_1;
    s.started_ms = now;
}

void net_link_join(NetLink& s, const NetAddress& host, int delay, std::uint64_t now) {
    s = NetLink{};
    s.role = NetRole::join;
    s.state = NetLinkState::hello;
    s.delay = delay;
    s.channel.peer = host;
    s.started_ms = now;
    s.hello_due = true;
}

bool net_link_receive(NetLink& s, const char* bytes, std::size_t length, const NetAddress& from,
                      std::uint64_t now, NetOutgoing& answer) {
    if (s.state == NetLinkState::closed || stood_still(s, now)) {
        return false;
    }
    NetDatagram d;
    const char* broken = nullptr;
    const NetParse parsed = net_datagram_parse(bytes, length, d, &broken);
    const bool from_peer =
        s.state != NetLinkState::listening && net_same_address(from, s.channel.peer);
    if (parsed != NetParse::ok) {
        // A broken bound is faulty only when the datagram bears the session's token: anyone
        // else's is dropped.
        if (parsed == NetParse::broken && from_peer && s.channel.token != 0 &&
            d.token == s.channel.token) {
            end_link(s, NetLinkEnd::faulty, "faulty datagram: %s", broken);
        } else {
            ++s.channel.counters.foreign;
        }
        return false;
    }
    if (s.role == NetRole::host) {
        if (!from_peer) {
            return answer_stranger(s, d, length, from, now, answer);
        }
        take_from_peer(s, d, length, from, now);
        return false;
    }
    if (!from_peer) {
        ++s.channel.counters.foreign;
        return false;
    }
    if (d.kind == NetUdpKind::refuse) {
        if (s.state == NetLinkState::hello || s.state == NetLinkState::joining) {
            end_link(s, NetLinkEnd::refused,
                     "the host runs snake %s (protocol %lu); this is snake %s (protocol %lu)",
                     d.program, d.protocol, PROGRAM_VERSION, NET_UDP_PROTOCOL);
        }
        return false;
    }
    if (d.kind == NetUdpKind::busy) {
        if (s.state == NetLinkState::hello || s.state == NetLinkState::joining) {
            end_link(s, NetLinkEnd::busy, "the host already plays with someone");
        }
        return false;
    }
    if (s.state == NetLinkState::hello) {
        if (d.kind == NetUdpKind::cookie) {
            bool allowed[NET_KEY_CODE_BOUND];
            allowed_table(NetRole::host, allowed);
            const NetAddress host = s.channel.peer;
            net_channel_open(s.channel, host, d.token, allowed, now);
            s.state = NetLinkState::joining;
            s.hello_due = true;
        } else {
            ++s.channel.counters.foreign;
        }
        return false;
    }
    if (s.state == NetLinkState::joining && d.kind == NetUdpKind::play) {
        s.remote_delay = static_cast<int>(d.delay);  // the host's, told in each play datagram
    }
    take_from_peer(s, d, length, from, now);
    return false;
}

void net_link_tick(NetLink& s, std::uint64_t now) {
    if (stood_still(s, now)) {
        return;
    }
    switch (s.state) {
        case NetLinkState::listening:
            tell_repeats(s, now);
            break;
        case NetLinkState::hello:
        case NetLinkState::joining:
            if (now - s.started_ms >= NET_HANDSHAKE_MS) {
                end_link(s, NetLinkEnd::timeout,
                         s.state == NetLinkState::hello ? "no answer from the host in 5 seconds"
                                                        : "the host did not start in 5 seconds");
            }
            break;
        case NetLinkState::starting:
            // The player joined, so the session began: it ends as any other.
            if (now - s.started_ms >= NET_HANDSHAKE_MS) {
                end_link(s, NetLinkEnd::timeout,
                         "the player sent nothing for 5 seconds after joining");
            }
            break;
        case NetLinkState::running:
            if (now - s.channel.last_received_ms >= NET_UDP_SILENCE_MS) {
                end_link(s, NetLinkEnd::silent, "the other side sent nothing for 5 seconds");
            } else if (s.paused != 0 && s.remote_paused != 0) {
                s.progress_ms = now;
            } else if (now - s.progress_ms >= NET_STALL_MS &&
                       now - s.channel.last_received_ms < 4 * NET_UDP_KEEP_ALIVE_MS) {
                // Datagrams still come: a peer that has gone quiet is silent, not stalled.
                end_link(s, NetLinkEnd::stalled, "the other side sent no keys for 5 seconds");
            }
            break;
        default:
            break;
    }
}

bool net_link_output(NetLink& s, std::uint64_t now, NetOutgoing& out) {
    net_link_tick(s, now);
    complete_shared_call(s);
    if (s.state == NetLinkState::closed) {
        if (s.farewells == 0 || s.channel.token == 0) {
            return false;
        }
        --s.farewells;
        NetDatagram d;
        d.kind = s.differ_call != 0 ? NetUdpKind::differ : NetUdpKind::bye;
        d.differ_call = s.differ_call;
        d.token = s.channel.token;
        put(d, s.channel.peer, out);
        net_channel_count_sent(s.channel, static_cast<std::size_t>(out.length));
        return true;
    }
    if (s.state == NetLinkState::hello || s.state == NetLinkState::joining) {
        if (!s.hello_due && now - s.hello_sent_ms < NET_HANDSHAKE_RESEND_MS) {
            return false;
        }
        s.hello_due = false;
        s.hello_sent_ms = now;
        greeting(s, s.state == NetLinkState::hello ? NetUdpKind::hello : NetUdpKind::join, out);
        net_channel_count_sent(s.channel, static_cast<std::size_t>(out.length));
        return true;
    }
    if ((s.state != NetLinkState::running && s.state != NetLinkState::starting) ||
        !net_channel_due(s.channel, now)) {
        return false;
    }
    NetDatagram d;
    net_channel_fill(s.channel, d, now);
    d.call = s.next_call;
    d.delay = static_cast<unsigned long>(s.delay);
    d.paused = s.paused;
    d.resumed = s.resumed;
    d.digest_ack = s.remote_digest_held;
    for (int k = 0; k < NET_DIGESTS_CARRIED; ++k) {
        if (s.own_digest_call[k] > s.digest_acked) {
            d.digest_call[k] = s.own_digest_call[k];
            d.digest[k] = s.own_digest[k];
        }
    }
    put(d, s.channel.peer, out);
    net_channel_count_sent(s.channel, static_cast<std::size_t>(out.length));
    return true;
}

unsigned long net_link_local_key(NetLink& s, int code) {
    if (s.state != NetLinkState::running && s.state != NetLinkState::starting) {
        return 0;
    }
    if (!net_link_key_allowed(s.role, code)) {
        return 0;
    }
    unsigned long call = s.next_call + static_cast<unsigned long>(s.delay);
    if (call <= s.channel.own_final) {
        call = s.channel.own_final + 1;  // the next call waits for a shared key's confirmation
    }
    if (is_shared(code)) {
        call += NET_PREDICTION_CALLS;
    }
    return net_channel_add_key(s.channel, call, code) ? call : 0;
}

unsigned long net_link_confirmed(const NetLink& s) {
    return s.channel.remote_final < s.channel.own_final ? s.channel.remote_final
                                                        : s.channel.own_final;
}

bool net_link_can_begin(const NetLink& s) {
    if (s.state != NetLinkState::running) {
        return false;
    }
    const unsigned long call = s.next_call;
    const unsigned long confirmed = net_link_confirmed(s);
    if (call > confirmed + NET_PREDICTION_CALLS) {
        return false;
    }
    // After this call the keys taken in go up to call + 1 + d + W: they must fit the window.
    if (call + 1 + static_cast<unsigned long>(s.delay) + NET_PREDICTION_CALLS >
        s.channel.own_acked + NET_WINDOW_CALLS) {
        return false;
    }
    return call <= confirmed || !holds_shared_key(s, call);
}

void net_link_begin_call(NetLink& s) {
    net_channel_finish(s.channel, s.next_call + static_cast<unsigned long>(s.delay));
    ++s.next_call;
}

bool net_link_remote_known(const NetLink& s, unsigned long call) {
    return call <= s.channel.remote_final;
}

int net_link_remote_count(const NetLink& s, unsigned long call) {
    const NetCallKeys* keys = net_channel_keys(s.channel, false, call);
    return keys != nullptr ? keys->count : 0;
}

int net_link_keys(const NetLink& s, unsigned long call, int (&out)[NET_LINK_KEYS_LIMIT]) {
    int count = 0;
    const bool host_first = s.role == NetRole::host;
    for (int pass = 0; pass < 2; ++pass) {
        const bool own = (pass == 0) == host_first;
        if (!own && !net_link_remote_known(s, call)) {
            continue;
        }
        const NetCallKeys* keys = net_channel_keys(s.channel, own, call);
        for (int k = 0; keys != nullptr && k < keys->count; ++k) {
            out[count++] = keys->codes[k];
        }
    }
    return count;
}

void net_link_digest(NetLink& s, unsigned long call, std::uint64_t digest) {
    const int k = digest_slot(call);
    s.own_digest_call[k] = call;
    s.own_digest[k] = digest;
    s.channel.own_news = true;
    compare_digests(s, call);
}

void net_link_pause(NetLink& s, unsigned long call) {
    s.paused = call;
    s.channel.own_news = true;
}

void net_link_go_on(NetLink& s) {
    if (s.paused != 0) {
        s.resumed = s.paused;
    }
    s.paused = 0;
    s.channel.own_news = true;
}

bool net_link_other_went_on(const NetLink& s) {
    return s.paused != 0 && s.remote_resumed >= s.paused;
}

bool net_link_clock_wait_due(NetLink& s) {
    if (++s.calls_since_clock_wait <= NET_CLOCK_WAIT_GAP_CALLS ||
        s.ahead_count < NET_CLOCK_WINDOW / 4 || average_ahead(s) <= NET_CLOCK_AHEAD_MILLICALLS) {
        return false;
    }
    // Every sample held was taken a call further ahead than this side now is.
    s.calls_since_clock_wait = 0;
    for (int k = 0; k < s.ahead_count; ++k) {
        s.ahead_samples[k] -= 1000;
    }
    s.ahead_sum -= 1000L * s.ahead_count;
    return true;
}

void net_link_port_closed(NetLink& s) {
    if (s.state == NetLinkState::hello || s.state == NetLinkState::joining) {
        end_link(s, NetLinkEnd::port_closed,
                 "nothing listens on that port (the host's system refused the datagram)");
    }
}

int net_link_calls_ahead(const NetLink& s) {
    return static_cast<int>(millicalls_ahead(s, s.remote_call) / 1000);
}

void net_link_leave(NetLink& s) {
    if (s.state == NetLinkState::closed) {
        return;
    }
    const bool had_peer = s.state == NetLinkState::running || s.state == NetLinkState::starting ||
                          s.state == NetLinkState::joining;
    end_link(s, NetLinkEnd::quit, "this side left");
    s.farewells = had_peer ? 3 : 0;
}
