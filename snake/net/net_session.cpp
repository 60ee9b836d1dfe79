// A network play session.
#include "net_session.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "version.h"

namespace {

// Sent in our hello and compared with the other side's, which must be the same text for a game to
// start.
constexpr const char* PROGRAM_VERSION = SNAKE_VERSION;
constexpr const char* CONNECTION_CLOSED = "the other player closed the connection";

// Ends the session with end and the reason. A host that is still shaking hands goes back to
// waiting for another player instead, noting the reason for the program to report.
[[gnu::format(printf, 3, 4)]] void end_session(NetSession& s, NetEnd end, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsnprintf(s.why, sizeof s.why, format, args);
    va_end(args);
    // Callers and loops notice the end by s.fd or s.state, so code that goes on after a call that
    // may end the session must test them again.
    net_close(s.fd);
    // Both buffers are emptied so that nothing from this connection reaches the next player a host
    // accepts.
    s.in_used = 0;
    s.out_used = 0;
    // The listening socket is open until begin_running closes it, so a host can return to waiting
    // only from the handshake. s.end stays as it was on this path; refusal_noted is the sign that
    // s.why holds a new reason.
    if (s.side == NetSide::host && s.state == NetState::handshake && s.listen_fd >= 0) {
        s.state = NetState::listening;
        s.refusal_noted = true;
        return;
    }
    net_close(s.listen_fd);
    s.state = NetState::closed;
    s.end = end;
}

// Sends what the socket takes of the output now.
void flush(NetSession& s) {
    while (s.fd >= 0 && s.out_used > 0) {
        const long sent = net_send_some(s.fd, s.out, s.out_used);
        // A negative result means the connection is gone. Zero means the socket takes nothing more
        // for now, and the rest stays queued until the next flush, from net_poll or a later
        // message.
        if (sent < 0) {
            end_session(s, NetEnd::left, "%s", CONNECTION_CLOSED);
            return;
        }
        if (sent == 0) {
            return;
        }
        const auto n = static_cast<std::size_t>(sent);
        // The unsent rest moves to the front, so a line cut in the middle goes on at its next byte
        // and later messages queue behind it.
        std::memmove(s.out, s.out + n, s.out_used - n);
        s.out_used -= n;
        s.bytes_sent += n;
    }
}

// Queues one message and sends it at once, as far as the socket takes it.
void send_message(NetSession& s, const NetMessage& m, std::uint64_t now) {
    if (s.fd < 0) {
        return;
    }
    char line[NET_LINE_LIMIT + 1];
    const auto n = static_cast<std::size_t>(net_format(m, line));
    // A line is queued whole or not at all. The buffer fills only when the socket has stopped
    // taking our output.
    if (s.out_used + n > sizeof s.out) {
        end_session(s, NetEnd::failed, "the other player takes no messages any more");
        return;
    }
    std::memcpy(s.out + s.out_used, line, n);
    s.out_used += n;
    // Restarts the keep-alive time, even if part of the line still waits in the buffer.
    s.last_sent_ms = now;
    flush(s);
}

// Sends a kind that has no field but its number. For alive and bye the number is not written, so
// callers pass 0.
void send_simple(NetSession& s, NetKind kind, unsigned long number, std::uint64_t now) {
    NetMessage m;
    m.kind = kind;
    m.number = number;
    send_message(s, m, now);
}

void send_hello(NetSession& s, std::uint64_t now) {
    NetMessage m;
    m.kind = NetKind::hello;
    m.number = NET_PROTOCOL_VERSION;
    m.side = s.side;
    snprintf(m.version, sizeof m.version, "%s", PROGRAM_VERSION);
    send_message(s, m, now);
}

// Sets up a freshly connected socket for the handshake.
void begin_handshake(NetSession& s, std::uint64_t now) {
    // A host may come here several times, once for each player it accepts, so what the last
    // handshake counted is cleared.
    s.state = NetState::handshake;
    s.in_used = 0;
    s.out_used = 0;
    s.hello_received = false;
    s.pings = 0;
    s.round_trip_ms = 0;
    s.last_received_ms = now;
    s.rate_window_ms = now;
    s.rate_lines = 0;
    // Comes last because sending can already end the session, and the resets above would then
    // overwrite the state that end_session set.
    send_hello(s, now);
}

// Both sides are agreed: the game runs from its first call. The host stops listening.
void begin_running(NetSession& s, int delay) {
    net_close(s.listen_fd);
    s.state = NetState::running;
    s.delay = delay;
    s.call = 0;
    // Calls 1 to delay count as marked on both sides without any message, since nobody can have
    // sent keys for them. With a delay of 3, calls 1 to 3 run without keys and the first key sent
    // is for call 4.
    s.sent_mark = static_cast<unsigned long>(delay);
    s.remote_mark = static_cast<unsigned long>(delay);
    s.local_keys_in_call = 0;
    s.remote_keys_in_call = 0;
    s.local = {};
    s.remote = {};
    s.local_digest_call = 0;
    s.remote_digest_call = 0;
}

// Runs after either digest is stored, so the comparison happens when the second of the two for a
// call arrives. Until the call numbers agree it does nothing; 0 means there is no digest yet.
void check_digests(NetSession& s) {
    if (s.local_digest_call != 0 && s.local_digest_call == s.remote_digest_call &&
        s.local_digest != s.remote_digest) {
        // The other side may not have reached the call yet: it learns it from us.
        send_simple(s, NetKind::differ, s.local_digest_call, net_now_ms());
        // Must follow the 'differ' message, as it closes the socket.
        end_session(s, NetEnd::mismatch,
                    "the two games differ at call %lu: state digest %016" PRIx64
                    " here, %016" PRIx64 " there",
                    s.local_digest_call, s.local_digest, s.remote_digest);
    }
}

// Adds a key at the end of a ring of NET_PENDING_KEYS entries; returns false and changes nothing
// when it is full.
bool push_key(NetKeyList& list, unsigned long call, int code) {
    if (list.count == NET_PENDING_KEYS) {
        return false;
    }
    // The modulo wraps the position past the end of the array. The casts lose nothing, because a
    // call read from the line is at most 4294967295 and a code is below 323.
    list.keys[(list.first + list.count) % NET_PENDING_KEYS] = {static_cast<std::uint32_t>(call),
                                                               static_cast<std::uint16_t>(code)};
    ++list.count;
    return true;
}

// Moves the keys of list for call (dropping any older ones) into out; returns the new count.
int pop_keys(NetKeyList& list, unsigned long call, int* out, int n, int capacity) {
    // Keys are pushed in the order of their calls, so the loop can stop at the first one for a
    // later call. With keys for calls 4, 5, 5 and 7, asking for call 5 drops the first, takes two
    // and leaves the last. Keys beyond capacity are removed as well, without being handed out.
    while (list.count > 0 && list.keys[list.first].call <= call) {
        if (list.keys[list.first].call == call && n < capacity) {
            out[n++] = list.keys[list.first].code;
        }
        list.first = (list.first + 1) % NET_PENDING_KEYS;
        --list.count;
    }
    return n;
}

void handle_hello(NetSession& s, const NetMessage& m, std::uint64_t now) {
    // Exactly one side must be the host, since it alone sends the pings and the start and its keys
    // come first in each call.
    if (m.side == s.side) {
        end_session(s, NetEnd::faulty, "the other side also says it is the %s",
                    s.side == NetSide::host ? "host" : "one who joins");
        return;
    }
    // Kept before the comparison, so the other side's version is known even when it is refused.
    snprintf(s.peer_version, sizeof s.peer_version, "%s", m.version);
    // An equal protocol number is not enough: the program versions must match as well. Each side
    // sends its hello without waiting for the other's, so both can make this comparison.
    if (m.number != NET_PROTOCOL_VERSION || std::strcmp(m.version, PROGRAM_VERSION) != 0) {
        end_session(s, NetEnd::refused,
                    "%s snake %s (protocol %lu); this is snake %s (protocol %d)",
                    s.side == NetSide::host ? "refused a player of" : "the host runs", m.version,
                    m.number, PROGRAM_VERSION, NET_PROTOCOL_VERSION);
        return;
    }
    s.hello_received = true;
    // The host opens the measurement; a joining side now waits for ping 1.
    if (s.side == NetSide::host) {
        s.ping_sent_ms = now;
        send_simple(s, NetKind::ping, 1, now);
    }
}

void handle_handshake(NetSession& s, const NetMessage& m, std::uint64_t now) {
    if (!s.hello_received) {
        if (m.kind != NetKind::hello) {
            end_session(s, NetEnd::faulty, "'%s' came before the hello", net_kind_name(m.kind));
            return;
        }
        handle_hello(s, m, now);
        return;
    }
    const bool host = s.side == NetSide::host;
    // s.pings counts the answered pings, so the next valid pong has one number more. Pong 1 leads
    // to ping 2, and so on until pong 4 brings the start message.
    if (host && m.kind == NetKind::pong && m.number == s.pings + 1) {
        const auto rtt = static_cast<int>(now - s.ping_sent_ms);
        // The slowest of the round trips is kept, so the delay suits the worst one measured and
        // not the average.
        s.round_trip_ms = rtt > s.round_trip_ms ? rtt : s.round_trip_ms;
        if (++s.pings < NET_PINGS) {
            s.ping_sent_ms = now;
            send_simple(s, NetKind::ping, s.pings + 1, now);
            return;
        }
        const int delay = net_delay_for_round_trip(s.round_trip_ms);
        // The joining side sets itself up with the delay in this message, so both begin with the
        // same marks.
        send_simple(s, NetKind::start, static_cast<unsigned long>(delay), now);
        begin_running(s, delay);
        return;
    }
    // The joining side counts pings in the same way and returns the number it was sent.
    if (!host && m.kind == NetKind::ping && m.number == s.pings + 1) {
        ++s.pings;
        send_simple(s, NetKind::pong, m.number, now);
        return;
    }
    // Accepted only after all the pings. net_parse has already held the delay to 2..30, so the
    // cast is lossless.
    if (!host && m.kind == NetKind::start && s.pings == NET_PINGS) {
        begin_running(s, static_cast<int>(m.number));
        return;
    }
    // Whatever is out of turn ends here, such as a second hello, a repeated pong or a start that
    // comes too early.
    end_session(s, NetEnd::faulty, "unexpected '%s %lu' during the handshake",
                net_kind_name(m.kind), m.number);
}

// Checks that a key or mark for call fits the schedule: the next call whose keys are open, and
// no further ahead than the other side can be.
bool check_call(NetSession& s, const char* what, unsigned long call) {
    // Exactly one call is open at a time. With remote_mark at 5, call 5 is closed already, call 7
    // would skip a mark, and just call 6 passes, for its keys and then for its mark.
    if (call <= s.remote_mark) {
        end_session(s, NetEnd::faulty, "%s for call %lu, whose keys were complete: calls go back",
                    what, call);
        return false;
    }
    if (call != s.remote_mark + 1) {
        end_session(s, NetEnd::faulty, "%s for call %lu skips the mark of call %lu", what, call,
                    s.remote_mark + 1);
        return false;
    }
    // The other side cannot finish a call without our mark of it, so it has begun at most call
    // sent_mark + 1, and beginning that marks delay - 1 calls further. With our mark at 10 and a
    // delay of 3, it can be in call 11 and have marked call 13.
    if (call > s.sent_mark + static_cast<unsigned long>(s.delay)) {
        end_session(s, NetEnd::faulty, "%s for call %lu, further ahead than the other side can be",
                    what, call);
        return false;
    }
    return true;
}

void handle_running(NetSession& s, const NetMessage& m) {
    switch (m.kind) {
        case NetKind::key:
            if (!check_call(s, "a key", m.number)) {
                return;
            }
            // Counts the keys since the last mark; the mark of the call sets the count back to 0.
            if (++s.remote_keys_in_call > NET_KEYS_PER_CALL) {
                end_session(s, NetEnd::faulty, "more than %d keys for call %lu", NET_KEYS_PER_CALL,
                            m.number);
                return;
            }
            push_key(s.remote, m.number, m.code);
            return;
        case NetKind::mark:
            if (check_call(s, "a mark", m.number)) {
                // Closes the call and opens the next one for keys. A call without keys needs its
                // mark too, because check_call lets none be skipped and net_call_ready waits for
                // it.
                s.remote_mark = m.number;
                s.remote_keys_in_call = 0;
            }
            return;
        case NetKind::digest:
            // The other side sends the digest of a call as it begins it, once it has finished
            // the call before, for which it needed our mark.
            if (m.number % NET_DIGEST_CALLS != 0 || m.number <= s.remote_digest_call ||
                m.number > s.sent_mark + 1) {
                end_session(s, NetEnd::faulty,
                            "a digest for call %lu, which is not the next call of a digest",
                            m.number);
                return;
            }
            s.remote_digest_call = m.number;
            s.remote_digest = m.digest;
            check_digests(s);
            return;
        case NetKind::differ:
            // The same upper bound as for a digest: the other side can have begun no call past our
            // last mark plus one.
            if (m.number % NET_DIGEST_CALLS != 0 || m.number > s.sent_mark + 1) {
                end_session(s, NetEnd::faulty, "'differ' for call %lu, which has no digest",
                            m.number);
                return;
            }
            end_session(s, NetEnd::mismatch,
                        "the two games differ at call %lu, as the other side found", m.number);
            return;
        case NetKind::resume:
            // The other side pauses in a call only once it has our mark of it.
            if (m.number <= s.remote_resume_call || m.number > s.sent_mark) {
                end_session(s, NetEnd::faulty, "'resume' for call %lu, where no pause can be",
                            m.number);
                return;
            }
            // Stored as a call number and not as a flag, so that net_resume_came can compare it
            // with the call we are paused in, even if the resume came first.
            s.remote_resume_call = m.number;
            return;
        // Takes the handshake kinds, which have no place once the game runs. handle_line has
        // already dealt with bye and alive.
        default:
            end_session(s, NetEnd::faulty, "unexpected '%s' during the game",
                        net_kind_name(m.kind));
            return;
    }
}

// Acts on one line from the other side, its newline removed.
void handle_line(NetSession& s, const char* line, std::size_t length, std::uint64_t now) {
    // A window starts with the first line that comes a second or more after the last one began,
    // and the count starts again with it.
    if (now - s.rate_window_ms >= 1000) {
        s.rate_window_ms = now;
        s.rate_lines = 0;
    }
    // Counted before parsing, so keep-alives and faulty lines use up the allowance as well.
    if (++s.rate_lines > NET_LINES_PER_SECOND) {
        end_session(s, NetEnd::faulty, "the other side sends more than %d messages a second",
                    NET_LINES_PER_SECOND);
        return;
    }
    // Any line shows that the other side is there, which puts off the silence limit in net_poll.
    // For an alive message this is the whole effect, apart from the count.
    s.last_received_ms = now;
    NetMessage m;
    if (const char* why = net_parse(line, length, m); why != nullptr) {
        end_session(s, NetEnd::faulty, "a faulty message from the other side: %s", why);
        return;
    }
    if (m.kind == NetKind::bye) {
        end_session(s, NetEnd::left, "the other player left the game");
    } else if (m.kind == NetKind::alive) {
        return;
    } else if (s.state == NetState::handshake) {
        handle_handshake(s, m, now);
    } else {
        handle_running(s, m);
    }
}

// Acts on every whole line in the input buffer and keeps the rest.
void handle_lines(NetSession& s, std::uint64_t now) {
    std::size_t start = 0;
    // Both tests are needed as a line may end the session: a host that goes back to listening is
    // not closed, but its connection is.
    while (s.fd >= 0 && s.state != NetState::closed) {
        const void* found = std::memchr(s.in + start, '\n', s.in_used - start);
        if (found == nullptr) {
            break;
        }
        const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - s.in);
        handle_line(s, s.in + start, end - start, now);
        start = end + 1;
    }
    // end_session has set in_used to 0, so in_used - start below would wrap round to a huge size.
    if (s.fd < 0) {
        return;
    }
    // Moves the beginning of an unfinished line to the front, where the next bytes are added to
    // it.
    std::memmove(s.in, s.in + start, s.in_used - start);
    s.in_used -= start;
    // A valid message has its newline within 64 bytes, so 64 bytes without one can never become
    // valid. Up to 63 may wait for more.
    if (s.in_used >= static_cast<std::size_t>(NET_LINE_LIMIT)) {
        end_session(s, NetEnd::faulty,
                    "a faulty message from the other side: a message is longer than 64 bytes");
    }
}

}  // namespace

bool net_host(NetSession& s, int port, std::uint64_t now) {
    // Replaces the whole session and calls no net_close first, so one that is still open must be
    // ended with net_leave or net_drop beforehand.
    s = {};
    s.side = NetSide::host;
    s.listen_fd = net_listen(port, s.why);
    if (s.listen_fd < 0) {
        s.end = NetEnd::failed;
        return false;
    }
    s.state = NetState::listening;
    s.last_received_ms = now;
    return true;
}

bool net_join(NetSession& s, const char* host, int port, std::uint64_t now) {
    s = {};
    s.side = NetSide::join;
    // A buffer of its own, because the text is then formatted into s.why and snprintf must not
    // read from the buffer it writes.
    char why[NET_WHY_LIMIT];
    s.fd = net_connect(host, port, why);
    if (s.fd < 0) {
        snprintf(s.why, sizeof s.why, "cannot connect to %.64s port %d: %.128s", host, port, why);
        s.end = NetEnd::failed;
        return false;
    }
    begin_handshake(s, now);
    // Sending the hello can already have ended the session, so success is read from the state.
    return s.state == NetState::handshake;
}

void net_receive(NetSession& s, const char* data, std::size_t length, std::uint64_t now) {
    // Data longer than the free room is taken in pieces, and handle_lines makes room after each.
    // If a line ends the session the rest is dropped, so that bytes from a refused player are not
    // read as the next one's.
    while (length > 0 && s.fd >= 0 && s.state != NetState::closed &&
           s.state != NetState::listening) {
        const std::size_t room = sizeof s.in - s.in_used;
        const std::size_t n = length < room ? length : room;
        std::memcpy(s.in + s.in_used, data, n);
        s.in_used += n;
        s.bytes_received += n;
        data += n;
        length -= n;
        handle_lines(s, now);
    }
}

void net_poll(NetSession& s, std::uint64_t now) {
    if (s.state == NetState::listening) {
        // A negative result means there is no player to take yet. Otherwise the handshake starts
        // and the same poll goes on to read from the new connection.
        s.fd = net_accept(s.listen_fd);
        if (s.fd < 0) {
            return;
        }
        begin_handshake(s, now);
    }
    // Sends what the socket did not take earlier, before anything new is read or queued.
    flush(s);
    char data[NET_IN_BUFFER];
    // Reads until nothing is waiting. The conditions are tested each time because net_receive may
    // have ended the session.
    while (s.fd >= 0 && (s.state == NetState::handshake || s.state == NetState::running)) {
        const long got = net_receive_some(s.fd, data, sizeof data);
        if (got < 0) {
            end_session(s, NetEnd::left, "%s", CONNECTION_CLOSED);
            return;
        }
        if (got == 0) {
            break;
        }
        net_receive(s, data, static_cast<std::size_t>(got), now);
    }
    if (s.fd < 0) {
        return;
    }
    // Tested after reading, so a program that was held up for long first takes the lines already
    // waiting and does not call the other side silent.
    if (now - s.last_received_ms >= NET_SILENCE_MS) {
        end_session(s, NetEnd::silent, "the other player sent nothing for %d seconds",
                    NET_SILENCE_MS / 1000);
        return;
    }
    // Measured from the last message of whatever kind, so a session that sends marks steadily
    // needs no keep-alives.
    if (now - s.last_sent_ms >= NET_KEEP_ALIVE_MS) {
        send_simple(s, NetKind::alive, 0, now);
    }
}

void net_begin_call(NetSession& s, unsigned long call, std::uint64_t digest, std::uint64_t now) {
    if (s.state != NetState::running) {
        return;
    }
    s.call = call;
    // Beginning a call closes our keys for the call delay - 1 further on. With a delay of 3, call
    // 2 sends mark 4 and later keys are for call 5. Call 1 sends nothing: its mark would be 3,
    // which the other side already counts as closed and would refuse.
    if (call >= 2) {
        s.sent_mark = call - 1 + static_cast<unsigned long>(s.delay);
        s.local_keys_in_call = 0;
        send_simple(s, NetKind::mark, s.sent_mark, now);
    }
    // The state is tested again because sending the mark may have ended the session.
    if (call % NET_DIGEST_CALLS == 0 && s.state == NetState::running) {
        s.local_digest_call = call;
        s.local_digest = digest;
        NetMessage m;
        m.kind = NetKind::digest;
        m.number = call;
        m.digest = digest;
        send_message(s, m, now);
        // Compares at once in case the other side's digest for this call is already here. It
        // follows the sending because a difference closes the socket.
        check_digests(s);
    }
}

bool net_call_ready(const NetSession& s) {
    // True once the other side's keys for the current call are complete. Calls 1 to delay are
    // ready at once, as remote_mark starts at delay.
    return s.state == NetState::running && s.remote_mark >= s.call;
}

void net_send_key(NetSession& s, int code, std::uint64_t now) {
    // A key pressed while we wait for the other side is dropped, since its call would be one too
    // far ahead for check_call there. With a delay of 3, in call 10 and with just mark 9 received,
    // the key would be for call 13 while the limit is 9 + 3 = 12.
    if (!net_call_ready(s) || s.local_keys_in_call == NET_KEYS_PER_CALL || code < 0 ||
        code >= NET_KEY_CODE_LIMIT) {
        return;
    }
    const unsigned long call = s.sent_mark + 1;
    // Stored here before it is sent: if our own list is full the key is not sent either, so both
    // sides hold the same keys.
    if (!push_key(s.local, call, code)) {
        return;
    }
    ++s.local_keys_in_call;
    NetMessage m;
    m.kind = NetKind::key;
    m.number = call;
    m.code = code;
    send_message(s, m, now);
}

int net_take_keys(NetSession& s, int* out, int capacity) {
    // The host's keys come first on both machines, so both games get the keys of a call in the
    // same order. To be complete this needs net_call_ready, and the keys are removed as they are
    // taken, so a second request for the same call yields none.
    NetKeyList& first = s.side == NetSide::host ? s.local : s.remote;
    NetKeyList& second = s.side == NetSide::host ? s.remote : s.local;
    const int n = pop_keys(first, s.call, out, 0, capacity);
    // Adds behind the first n keys, so both players share the one capacity.
    return pop_keys(second, s.call, out, n, capacity);
}

void net_send_resume(NetSession& s, std::uint64_t now) {
    if (s.state == NetState::running) {
        send_simple(s, NetKind::resume, s.call, now);
    }
}

bool net_resume_came(const NetSession& s) {
    // A resume from a later call (two pauses close together, this side behind) also says that
    // the other side has gone past this one.
    return s.remote_resume_call >= s.call;
}

void net_leave(NetSession& s) {
    if (s.fd >= 0) {
        // The bye is sent as far as the socket takes it now; net_drop closes the connection
        // without waiting for the rest.
        send_simple(s, NetKind::bye, 0, net_now_ms());
    }
    net_drop(s);
}

// Closes without a message and leaves s.end and s.why alone, so a reason noted earlier can still
// be read.
void net_drop(NetSession& s) {
    net_close(s.fd);
    net_close(s.listen_fd);
    s.state = NetState::closed;
}

void net_wait(const NetSession& s, int timeout_ms) {
    // A waiting host has no connection yet, so it watches the listening socket for a player;
    // otherwise the connection itself is watched.
    net_wait_readable(s.state == NetState::listening ? s.listen_fd : s.fd, timeout_ms);
}
