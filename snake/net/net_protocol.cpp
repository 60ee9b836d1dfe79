// Network play messages.
#include "net_protocol.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace {

// Reads the text of one line field by field; every reader moves p past what it took.
struct Cursor {
    // The next character to read; p equals end once the text is used up. Both point into the
    // caller's line, which has no null at its end.
    const char* p;
    const char* end;
};

// Takes a decimal number of at most max (see read_decimal).
bool read_number(Cursor& c, unsigned long max, unsigned long& out) {
    // c.p is handed over itself, so a successful read leaves it just after the number.
    return read_decimal(c.p, c.end, max, out);
}

// Takes exactly DIGEST_DIGITS lower-case hex digits.
bool read_digest(Cursor& c, std::uint64_t& out) {
    // The leading :: picks the global function. Without it the name would find this Cursor
    // version, which hides the global one here and takes other arguments.
    return ::read_digest(c.p, c.end, out);
}

// Takes one space.
bool read_space(Cursor& c) {
    if (c.p == c.end || *c.p != ' ') {
        return false;
    }
    ++c.p;
    return true;
}

// Takes the field up to the next space or the end, returning its length.
std::size_t read_field(Cursor& c, const char*& field) {
    // field points into the line and is not null-terminated, so it is usable only with the
    // returned length. That length is 0 when two spaces follow each other or the text has ended.
    field = c.p;
    while (c.p < c.end && *c.p != ' ') {
        ++c.p;
    }
    return static_cast<std::size_t>(c.p - field);
}

// Compares a field with a whole word. The lengths are compared first, so memcmp stays inside both
// texts and "pin" does not match "ping".
bool field_is(const char* field, std::size_t length, const char* word) {
    return std::strlen(word) == length && std::memcmp(field, word, length) == 0;
}

struct KindName {
    NetKind kind;
    const char* name;
};
// Both net_format and net_parse take their words from this table, so the written and the read
// names cannot drift apart. A new kind needs an entry here, or its line starts with an empty name
// and is refused as unknown when read.
constexpr KindName KIND_NAMES[] = {
    {NetKind::hello, NET_PROTOCOL_NAME}, {NetKind::ping, "ping"},     {NetKind::pong, "pong"},
    {NetKind::start, "start"},           {NetKind::key, "key"},       {NetKind::mark, "mark"},
    {NetKind::digest, "digest"},         {NetKind::differ, "differ"}, {NetKind::resume, "resume"},
    {NetKind::alive, "alive"},           {NetKind::bye, "bye"},
};

}  // namespace

const char* net_kind_name(NetKind kind) {
    for (const KindName& k : KIND_NAMES) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return "";
}

namespace {

const char* side_name(NetSide side) {
    return side == NetSide::host ? "host" : "join";
}

// Parses the fields of a hello after its name.
const char* parse_hello(Cursor& c, NetMessage& m) {
    // read_number sets just an upper bound, so zero is refused separately here and in the cases
    // below.
    if (!read_number(c, NET_MAX_PROTOCOL, m.number) || m.number == 0) {
        return "hello: the protocol version is not 1..999";
    }
    const char* field = nullptr;
    if (!read_space(c)) {
        return "hello: 'snake-net PROTOCOL PROGRAM SIDE' was expected";
    }
    const std::size_t length = read_field(c, field);
    // This check has to come before the copy: m.version has room for NET_VERSION_LIMIT characters
    // and the null.
    if (!is_version_text(field, length)) {
        return "hello: the program version is not 1..32 letters, digits and . + - _ ~";
    }
    std::memcpy(m.version, field, length);
    m.version[length] = '\0';
    if (!read_space(c)) {
        return "hello: 'snake-net PROTOCOL PROGRAM SIDE' was expected";
    }
    const std::size_t side_length = read_field(c, field);
    if (field_is(field, side_length, "host")) {
        m.side = NetSide::host;
    } else if (field_is(field, side_length, "join")) {
        m.side = NetSide::join;
    } else {
        return "hello: the side is neither 'host' nor 'join'";
    }
    return nullptr;
}

// Parses the fields after the name of every other kind.
const char* parse_fields(Cursor& c, NetMessage& m) {
    switch (m.kind) {
        case NetKind::hello:
            return parse_hello(c, m);
        case NetKind::ping:
        case NetKind::pong:
            // NET_PINGS is 4, so 'ping 0' and 'ping 5' are both refused.
            if (!read_number(c, NET_PINGS, m.number) || m.number == 0) {
                return "ping or pong: the sequence number is not 1..4";
            }
            return nullptr;
        case NetKind::start:
            if (!read_number(c, NET_MAX_DELAY, m.number) || m.number < NET_MIN_DELAY) {
                return "start: the delay is not 2..30 calls";
            }
            return nullptr;
        case NetKind::key:
        case NetKind::mark:
        case NetKind::digest:
        case NetKind::differ:
        case NetKind::resume:
            // Zero is no call: the session uses it to mean that no digest has been given yet.
            if (!read_number(c, NET_MAX_CALL, m.number) || m.number == 0) {
                return "the call number is not 1..4294967295";
            }
            if (m.kind == NetKind::key) {
                unsigned long code = 0;
                // The limit is exclusive: with 323 the highest code taken is 322, which also makes
                // the cast to int below lossless.
                if (!read_space(c) || !read_number(c, NET_KEY_CODE_LIMIT - 1, code)) {
                    return "key: the key code is not 0..322";
                }
                m.code = static_cast<int>(code);
            } else if (m.kind == NetKind::digest) {
                if (!read_space(c) || !read_digest(c, m.digest)) {
                    return "digest: 16 lower-case hex digits were expected";
                }
            }
            return nullptr;
        case NetKind::alive:
        case NetKind::bye:
            return nullptr;
    }
    return nullptr;
}

}  // namespace

int net_format(const NetMessage& m, char (&out)[NET_LINE_LIMIT + 1]) {
    const char* name = net_kind_name(m.kind);
    int n = 0;
    switch (m.kind) {
        case NetKind::hello:
            // The longest hello fits the line: 'snake-net 999 ' is 14 bytes, a version at most 32,
            // then a space, four letters of side and the newline, 52 in all. snprintf returns the
            // length the whole text needs, so the result is the written length as long as the
            // fields keep their bounds.
            n = snprintf(out, sizeof out, "%s %lu %s %s\n", name, m.number, m.version,
                         side_name(m.side));
            break;
        case NetKind::ping:
        case NetKind::pong:
        case NetKind::start:
        case NetKind::mark:
        case NetKind::differ:
        case NetKind::resume:
            n = snprintf(out, sizeof out, "%s %lu\n", name, m.number);
            break;
        case NetKind::key:
            n = snprintf(out, sizeof out, "%s %lu %d\n", name, m.number, m.code);
            break;
        case NetKind::digest:
            // The zero padding gives the exact 16 digits that the reader demands: a digest of 255
            // is written as 00000000000000ff.
            n = snprintf(out, sizeof out, "%s %lu %016" PRIx64 "\n", name, m.number, m.digest);
            break;
        case NetKind::alive:
        case NetKind::bye:
            n = snprintf(out, sizeof out, "%s\n", name);
            break;
    }
    return n;
}

// Fills m as it goes, so after a failure m may hold a mixture of new and old fields. Callers may
// use it only when the result is null.
const char* net_parse(const char* line, std::size_t length, NetMessage& m) {
    // length leaves out the newline and the 1 counts it again: 63 characters pass, 64 do not.
    if (length + 1 > static_cast<std::size_t>(NET_LINE_LIMIT)) {
        return "a message is longer than 64 bytes";
    }
    for (std::size_t i = 0; i < length; ++i) {
        // Bytes above 127 fail too: where char is signed they are below the space, where it is
        // unsigned they are above '~'.
        if (line[i] < ' ' || line[i] > '~') {
            return "a message holds a byte that is not printable ASCII";
        }
    }
    Cursor c{line, line + length};
    const char* field = nullptr;
    const std::size_t name_length = read_field(c, field);
    bool known = false;
    for (const KindName& k : KIND_NAMES) {
        if (field_is(field, name_length, k.name)) {
            m.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        return "unknown message";
    }
    // These two kinds end with their name. 'alive ' with a space after it gets past this test and
    // fails at the check for leftover text.
    const bool has_fields = m.kind != NetKind::alive && m.kind != NetKind::bye;
    if (has_fields && !read_space(c)) {
        return "a message lacks its fields";
    }
    if (const char* why = parse_fields(c, m); why != nullptr) {
        return why;
    }
    // The field parsers stop right after their last field, so a trailing space or an extra field,
    // as in 'ping 1 2', is found here.
    if (c.p != c.end) {
        return "a message has unexpected text at its end";
    }
    return nullptr;
}

int net_delay_for_round_trip(int rtt_ms) {
    if (rtt_ms < 0) {
        rtt_ms = 0;
    }
    // Both divisions round up, so the delay is never shorter than the trip. At 60 frames a second,
    // say, a round trip of 45 ms gives 23 ms one way, which is 1.38 frames and counts as 2, so the
    // delay is 3 calls.
    const long one_way_ms = (static_cast<long>(rtt_ms) + 1) / 2;
    const long frames = (one_way_ms * FRAMES_PER_SECOND + 999) / 1000;
    const long delay = 1 + frames;
    // A round trip of 0 ms gives 0 frames and a delay of 1, which is raised to the minimum of 2
    // here.
    if (delay < NET_MIN_DELAY) {
        return NET_MIN_DELAY;
    }
    return delay > NET_MAX_DELAY ? NET_MAX_DELAY : static_cast<int>(delay);
}
