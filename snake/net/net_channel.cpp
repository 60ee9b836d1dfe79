// The UDP channel of a network play session.
#include "net/net_channel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Exchanges keys per call with one peer over datagrams that may be lost, repeated or reordered.
// Own keys enter through net_channel_add_key, are closed by net_channel_finish, and are repeated
// by net_channel_fill until the peer's acknowledgement moves own_acked past them. An incoming
// datagram goes through net_channel_accept, which checks its origin, rate and sequence number, and
// then net_channel_merge, which checks its keys against those held and stores them. own_news ties
// both directions together: new own keys or newly completed remote calls make net_channel_due ask
// for a datagram.
static_assert((NET_KEY_RING & (NET_KEY_RING - 1)) == 0, "the key ring is indexed by a mask");
static_assert(NET_KEY_RING >= 2 * NET_WINDOW_CALLS + 16, "the ring holds the calls in play");
static_assert(NET_SEQ_WINDOW == 64, "seq_seen has one bit per remembered sequence number");

namespace {

// Calls that lie a multiple of NET_KEY_RING apart share a slot, so the caller must compare the
// slot's call with its own before using the keys.
NetCallKeys& entry(NetCallKeys (&ring)[NET_KEY_RING], unsigned long call) {
    return ring[call & (NET_KEY_RING - 1)];
}

// The keys held for call in ring: count 0 when none.
int held_count(const NetCallKeys (&ring)[NET_KEY_RING], unsigned long call) {
    const NetCallKeys& e = ring[call & (NET_KEY_RING - 1)];
    return e.call == call ? e.count : 0;
}

[[gnu::format(printf, 2, 3)]] NetTake faulty(char (&why)[256], const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(why, sizeof why, format, args);
    va_end(args);
    return NetTake::faulty;
}

}  // namespace

void net_channel_open(NetChannel& c, const NetAddress& peer, std::uint64_t token,
                      const bool (&allowed)[NET_KEY_CODE_BOUND], std::uint64_t now) {
    c = NetChannel{};
    c.peer = peer;
    c.token = token;
    std::memcpy(c.remote_allowed, allowed, sizeof allowed);
    c.last_received_ms = now;
    c.rate_window_ms = now;
    // Makes the first datagram due at once, since the send gap does not apply before anything was
    // sent.
    c.own_news = true;
}

NetTake net_channel_accept(NetChannel& c, const NetAddress& from, const NetDatagram& d,
                           std::size_t length, std::uint64_t now, char (&why)[256]) {
    if (!net_same_address(from, c.peer) || d.token != c.token) {
        ++c.counters.foreign;
        return NetTake::dropped;
    }
    // The count starts again with the first datagram a second or more after the window began.
    // Foreign datagrams were turned away above and use up none of it.
    if (now - c.rate_window_ms >= 1000) {
        c.rate_window_ms = now;
        c.rate_count = 0;
    }
    if (c.rate_count >= NET_RECEIVE_PER_SECOND) {
        ++c.counters.over_rate;
        return NetTake::dropped;
    }
    ++c.rate_count;
    c.counters.bytes_received += length;
    ++c.counters.datagrams_received;
    if (d.kind == NetUdpKind::play) {
        if (d.seq > c.seq_in + NET_SEQ_JUMP_LIMIT) {
            // Taken, it would make every real datagram after it stale.
            return faulty(why, "its sequence number %lu jumps %lu past the last one taken (%lu)",
                          d.seq, d.seq - c.seq_in, c.seq_in);
        }
        if (d.seq > c.seq_in) {
            const unsigned long shift = d.seq - c.seq_in;
            // Bit n of seq_seen stands for number seq_in - n. With seq_in 10 and seq_seen 1,
            // number 12 shifts by 2 and gives binary 101: 12 and 10 are seen, 11 is missing. A
            // jump of 64 or more leaves no old bit to keep, and shifting that far would be
            // undefined.
            c.seq_seen = shift >= NET_SEQ_WINDOW ? 1 : c.seq_seen << shift | 1;
            c.seq_in = d.seq;
            // sent_ms keeps only the last NET_SEQ_WINDOW send times, so an older acknowledgement
            // would be measured against a later datagram's time.
            if (d.seq_ack != 0 && d.seq_ack <= c.seq_out &&
                c.seq_out - d.seq_ack < NET_SEQ_WINDOW) {
                c.round_trip_ms = static_cast<int>(now - c.sent_ms[d.seq_ack % NET_SEQ_WINDOW]);
            }
        } else {
            const unsigned long back = c.seq_in - d.seq;
            if (back >= NET_SEQ_WINDOW) {
                ++c.counters.stale;
                return NetTake::dropped;
            }
            // After 12 was taken with 11 missing, 11 has back 1 and a clear bit, so it is taken as
            // reordered; a second 11 finds the bit set and is dropped.
            if ((c.seq_seen >> back & 1) != 0) {
                ++c.counters.duplicate;
                return NetTake::dropped;
            }
            c.seq_seen |= std::uint64_t{1} << back;
            ++c.counters.reordered;
        }
    }
    c.last_received_ms = now;
    return NetTake::merged;
}

NetTake net_channel_merge(NetChannel& c, const NetDatagram& d, unsigned long ahead_limit,
                          char (&why)[256]) {
    if (d.ack > c.own_final) {
        return faulty(why, "it acknowledges our keys up to call %lu, but they end at %lu", d.ack,
                      c.own_final);
    }
    // A reordered datagram can carry an older acknowledgement, so this value only moves forward.
    if (d.ack > c.own_acked) {
        c.own_acked = d.ack;
    }
    if (d.final > ahead_limit) {
        return faulty(why, "its keys reach call %lu, beyond call %lu", d.final, ahead_limit);
    }
    // A gap here would leave calls whose keys never arrived but would be counted as complete once
    // remote_final moved past them.
    if (d.base > c.remote_final + 1) {
        return faulty(why, "its keys start at call %lu, but we hold them only up to %lu", d.base,
                      c.remote_final);
    }
    // This also keeps call - d.base within grouped in the last loop, which runs up to d.final.
    if (d.final >= d.base + NET_WINDOW_CALLS) {
        return faulty(why, "its keys are complete up to call %lu, beyond its window", d.final);
    }
    bool grouped[NET_WINDOW_CALLS] = {};
    for (int g = 0; g < d.group_count; ++g) {
        const NetKeyGroup& group = d.groups[g];
        const unsigned long call = d.base + group.offset;
        if (call > ahead_limit) {
            return faulty(why, "it sends keys for call %lu, beyond call %lu", call, ahead_limit);
        }
        for (int k = 0; k < group.count; ++k) {
            if (!c.remote_allowed[group.codes[k]]) {
                return faulty(why, "it sends key %u, which is not its player's nor a shared one",
                              group.codes[k]);
            }
        }
        grouped[group.offset] = true;
        // The slot of so old a call may already serve a call one ring later, whose keys a late
        // copy would wipe out.
        if (call + NET_KEY_RING / 2 <= c.remote_final) {
            continue;  // long settled: a late copy of what was held
        }
        NetCallKeys& e = entry(c.remote, call);
        if (e.call != call) {
            if (call <= c.remote_final) {
                return faulty(why, "it sends keys for call %lu, which it said had none", call);
            }
            e = NetCallKeys{};
            e.call = static_cast<std::uint32_t>(call);
        }
        // Keys are only appended to a call, so both lists must agree over the shorter length. Held
        // 5, 7 and sent 5, 7, 9 adds the 9; sent 5, 8 is a contradiction.
        const int common = e.count < group.count ? e.count : group.count;
        for (int k = 0; k < common; ++k) {
            if (e.codes[k] != group.codes[k]) {
                return faulty(why, "its keys for call %lu contradict the keys it sent before",
                              call);
            }
        }
        // A group is the whole of its call's keys when the datagram says that call is
        // complete; before that it may be the start of them (a late copy of an older datagram).
        if (call <= d.final && e.count > group.count) {
            return faulty(why, "its keys for call %lu contradict the keys it sent before", call);
        }
        if (call <= c.remote_final && group.count > e.count) {
            return faulty(why, "it adds keys to call %lu after it said they were complete", call);
        }
        for (int k = e.count; k < group.count; ++k) {
            e.codes[k] = group.codes[k];
        }
        if (group.count > e.count) {
            e.count = group.count;
        }
    }
    // A call told complete without a group has no keys.
    for (unsigned long call = c.remote_final + 1; call <= d.final; ++call) {
        if (call >= d.base && !grouped[call - d.base] && held_count(c.remote, call) != 0) {
            return faulty(why, "it says call %lu has no keys, but it sent keys for it", call);
        }
    }
    if (d.final > c.remote_final) {
        c.remote_final = d.final;
        c.own_news = true;  // an acknowledgement to give
    }
    return NetTake::merged;
}

bool net_channel_add_key(NetChannel& c, unsigned long call, int code) {
    // A finished call takes no more keys. The upper bound is the last call that a datagram
    // starting at own_acked + 1 can carry.
    if (call <= c.own_final || call > c.own_acked + NET_WINDOW_CALLS) {
        return false;
    }
    NetCallKeys& e = entry(c.own, call);
    if (e.call != call) {
        e = NetCallKeys{};
        e.call = static_cast<std::uint32_t>(call);
    }
    if (e.count == NET_KEYS_PER_CALL_LIMIT) {
        return false;
    }
    e.codes[e.count++] = static_cast<std::uint16_t>(code);
    if (call > c.own_top) {
        c.own_top = call;
    }
    c.own_news = true;
    return true;
}

// Completes every call up to this one, those without keys included; a call at or below own_final
// changes nothing.
void net_channel_finish(NetChannel& c, unsigned long call) {
    if (call > c.own_final) {
        c.own_final = call;
        c.own_news = true;
    }
}

// The result points into the ring, so it holds only until the slot is taken by another call or the
// channel is reopened.
const NetCallKeys* net_channel_keys(const NetChannel& c, bool own, unsigned long call) {
    const NetCallKeys& e = (own ? c.own : c.remote)[call & (NET_KEY_RING - 1)];
    return e.call == call && e.count > 0 ? &e : nullptr;
}

void net_channel_fill(NetChannel& c, NetDatagram& d, std::uint64_t now) {
    d.kind = NetUdpKind::play;
    d.token = c.token;
    d.seq = ++c.seq_out;
    d.seq_ack = c.seq_in;
    d.final = c.own_final;
    d.ack = c.remote_final;
    // Each datagram starts again at the first unacknowledged call, so a later one makes up for a
    // lost one. With own_acked 10 the base is 11, and keys of call 13 go out with offset 2.
    d.base = c.own_acked + 1;
    d.group_count = 0;
    const unsigned long last =
        c.own_top < d.base + NET_WINDOW_CALLS - 1 ? c.own_top : d.base + NET_WINDOW_CALLS - 1;
    for (unsigned long call = d.base; call <= last; ++call) {
        const NetCallKeys* keys = net_channel_keys(c, true, call);
        if (keys == nullptr) {
            continue;
        }
        NetKeyGroup& group = d.groups[d.group_count++];
        group.offset = static_cast<std::uint8_t>(call - d.base);
        group.count = keys->count;
        std::memcpy(group.codes, keys->codes, sizeof group.codes);
    }
    c.sent_ms[d.seq % NET_SEQ_WINDOW] = now;
    c.last_sent_ms = now;
    c.own_news = false;
    ++c.counters.datagrams_sent;
}

bool net_channel_due(const NetChannel& c, std::uint64_t now) {
    const std::uint64_t since = now - c.last_sent_ms;
    // The gap holds back even fresh news, so keys added shortly after a send wait and leave
    // together.
    if (c.counters.datagrams_sent > 0 && since < NET_SEND_GAP_MS) {
        return false;
    }
    const bool unacknowledged = c.own_final > c.own_acked || c.own_top > c.own_acked;
    return c.own_news || (unacknowledged && since >= NET_RESEND_MS) ||
           since >= NET_UDP_KEEP_ALIVE_MS;
}

void net_channel_count_sent(NetChannel& c, std::size_t length) {
    c.counters.bytes_sent += length;
}
