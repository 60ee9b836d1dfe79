// UDP network play datagrams.
#include "net/net_datagram.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// put_field writes and take_field reads by switching on this tag, so a new type needs a case in
// both, and one in broken if its error text should state bounds.
enum class FieldType : std::uint8_t {
    number,   // a bounded decimal number into a member
    program,  // a program version text
    pad,      // 1..NET_DATAGRAM_LIMIT dots; their count into pad
    digest,   // CALL HEX: one carried digest, index slot (call 0: none)
    keys,     // the rest: key groups OFFSET:CODE[,CODE...], offsets rising
};

// The bounds are checked on reading alone: put_field writes whatever the member holds. For keys
// they are not consulted at all, since take_keys works from the constants.
struct Field {
    const char* name;
    FieldType type;
    unsigned long min;
    unsigned long max;
    // Null where the type finds its member by itself, as program, digest and keys do.
    unsigned long NetDatagram::*number;
    int slot;
};

constexpr int MAX_FIELDS = 14;

// One kind of datagram: its word and its fields in order.
struct KindRow {
    NetUdpKind kind;
    const char* word;
    int field_count;
    // Entries past field_count are zero-filled, which makes them look like number fields with a
    // null member, so loops must stop at field_count.
    Field fields[MAX_FIELDS];
};

constexpr unsigned long N = NET_UDP_MAX_NUMBER;
constexpr Field PROGRAM = {"PROGRAM", FieldType::program, 0, 0, nullptr, 0};
constexpr Field DELAY = {"DELAY", FieldType::number, 0, NET_UDP_MAX_DELAY, &NetDatagram::delay, 0};
constexpr Field PAD = {"PAD", FieldType::pad, 1, NET_DATAGRAM_LIMIT, &NetDatagram::pad, 0};

// Field order is the order on the wire. PROGRAM must stay first in hello and refuse, because it is
// the one field read from another protocol version; KEYS must stay last, because it reads to the
// end of the text.
constexpr KindRow KINDS[] = {
    {NetUdpKind::hello, "hello", 3, {PROGRAM, DELAY, PAD}},
    {NetUdpKind::cookie, "cookie", 0, {}},
    {NetUdpKind::join, "join", 3, {PROGRAM, DELAY, PAD}},
    {NetUdpKind::busy, "busy", 0, {}},
    {NetUdpKind::refuse, "refuse", 1, {PROGRAM}},
    {NetUdpKind::play,
     "play",
     13,
     {
         {"SEQ", FieldType::number, 1, N, &NetDatagram::seq, 0},
         {"SEQ-ACK", FieldType::number, 0, N, &NetDatagram::seq_ack, 0},
         {"CALL", FieldType::number, 1, N, &NetDatagram::call, 0},
         {"FINAL", FieldType::number, 0, N, &NetDatagram::final, 0},
         {"BASE", FieldType::number, 1, N, &NetDatagram::base, 0},
         {"ACK", FieldType::number, 0, N, &NetDatagram::ack, 0},
         DELAY,
         {"PAUSED", FieldType::number, 0, N, &NetDatagram::paused, 0},
         {"RESUMED", FieldType::number, 0, N, &NetDatagram::resumed, 0},
         {"DIGEST-ACK", FieldType::number, 0, N, &NetDatagram::digest_ack, 0},
         {"DIGEST", FieldType::digest, 0, N, nullptr, 0},
         {"DIGEST", FieldType::digest, 0, N, nullptr, 1},
         {"KEYS", FieldType::keys, 0, NET_WINDOW_CALLS, nullptr, 0},
     }},
    {NetUdpKind::differ,
     "differ",
     1,
     {{"CALL", FieldType::number, 1, N, &NetDatagram::differ_call, 0}}},
    {NetUdpKind::bye, "bye", 0, {}},
};

// A new kind needs a row in KINDS before it can be written or recognised.
const KindRow* row_of(NetUdpKind kind) {
    for (const KindRow& row : KINDS) {
        if (row.kind == kind) {
            return &row;
        }
    }
    return nullptr;
}

// Writes into a bounded buffer; the table's bounds keep every datagram inside it.
struct Writer {
    char* out;
    int used;
    // Counts text bytes without the terminator, so out must have room for capacity + 1.
    int capacity;
};

[[gnu::format(printf, 2, 3)]] void put(Writer& w, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int room = w.capacity - w.used;
    const int n = vsnprintf(w.out + w.used, static_cast<std::size_t>(room + 1), format, args);
    va_end(args);
    // vsnprintf returns the length it wanted, not what it wrote. With room 5 and a text of 8, five
    // characters go in and used must grow by 5, not 8.
    w.used += n < room ? n : room;
}

// Each type writes its own leading space, matching the take_space calls on the reading side.
void put_field(Writer& w, const NetDatagram& d, const Field& f) {
    switch (f.type) {
        case FieldType::number:
            put(w, " %lu", d.*f.number);
            break;
        case FieldType::program:
            put(w, " %s", d.program);
            break;
        case FieldType::pad:
            put(w, " ");
            // The dots bypass put, so this loop checks the capacity itself and leaves no
            // terminator behind.
            for (unsigned long i = 0; i < d.pad && w.used < w.capacity; ++i) {
                w.out[w.used++] = '.';
            }
            break;
        case FieldType::digest:
            // An empty slot is still written, as call 0 with sixteen hex digits, because the
            // parser expects both digest fields in every play datagram.
            put(w, " %lu %016" PRIx64, d.digest_call[f.slot], d.digest[f.slot]);
            break;
        case FieldType::keys:
            // Offset 3 with codes 10 and 12 becomes " 3:10,12". With no groups nothing is written,
            // not even a space.
            for (int g = 0; g < d.group_count; ++g) {
                const NetKeyGroup& group = d.groups[g];
                put(w, " %u:", group.offset);
                for (int k = 0; k < group.count; ++k) {
                    put(w, k == 0 ? "%u" : ",%u", group.codes[k]);
                }
            }
            break;
    }
}

// Reads fields of one datagram with the records' tokenizer; every reader moves the cursor past
// what it took.
using Reader = TextCursor;

// Takes word when it is the next token; leaves the cursor where it was otherwise.
bool take_word(Reader& r, const char* word) {
    // Works on a copy, so that net_datagram_parse can try one kind's word after another from the
    // same place.
    Reader next = r;
    const char* token = nullptr;
    const std::size_t length = take_token(next, token);
    if (!token_is(token, length, word)) {
        return false;
    }
    r = next;
    return true;
}

// On failure out keeps its earlier value.
bool take_number(Reader& r, unsigned long min, unsigned long max, unsigned long& out) {
    unsigned long value = 0;
    if (!read_decimal(r.p, r.end, max, value) || value < min) {
        return false;
    }
    out = value;
    return true;
}

// Reads the key groups that fill the rest of a play datagram.
bool take_keys(Reader& r, NetDatagram& d) {
    d.group_count = 0;
    // Signed and below zero, so that offset 0 passes the rising check in the first group. Rising
    // strictly also means that no call appears in two groups.
    long last_offset = -1;
    while (r.p != r.end) {
        // The count is checked before groups is indexed below.
        if (!take_space(r) || d.group_count == NET_WINDOW_CALLS) {
            return false;
        }
        NetKeyGroup& group = d.groups[d.group_count];
        unsigned long offset = 0;
        // The order of the tests matters: the end is ruled out before the character is read, and
        // that read also steps past the colon.
        if (!take_number(r, 0, NET_WINDOW_CALLS - 1, offset) ||
            static_cast<long>(offset) <= last_offset || r.p == r.end || *r.p++ != ':') {
            return false;
        }
        group.offset = static_cast<std::uint8_t>(offset);
        group.count = 0;
        // Runs at least once, so a group needs a code, and a comma demands another. In "3:10,12"
        // the comma after 10 keeps more true and the end after 12 clears it; a fifth code is
        // refused before it is stored.
        for (bool more = true; more;) {
            unsigned long code = 0;
            if (group.count == NET_KEYS_PER_CALL_LIMIT ||
                !take_number(r, 0, NET_KEY_CODE_BOUND - 1, code)) {
                return false;
            }
            group.codes[group.count++] = static_cast<std::uint16_t>(code);
            more = r.p != r.end && *r.p == ',';
            r.p += more ? 1 : 0;
        }
        last_offset = static_cast<long>(offset);
        ++d.group_count;
    }
    return true;
}

bool take_field(Reader& r, NetDatagram& d, const Field& f) {
    switch (f.type) {
        case FieldType::number:
            return take_number(r, f.min, f.max, d.*f.number);
        case FieldType::program: {
            const char* start = r.p;
            while (r.p != r.end && *r.p != ' ') {
                ++r.p;
            }
            const std::size_t n = static_cast<std::size_t>(r.p - start);
            // The copy below relies on this check to refuse a text too long for program.
            if (!is_version_text(start, n)) {
                return false;
            }
            std::memcpy(d.program, start, n);
            d.program[n] = '\0';
            return true;
        }
        case FieldType::pad: {
            const char* start = r.p;
            while (r.p != r.end && *r.p == '.') {
                ++r.p;
            }
            d.pad = static_cast<unsigned long>(r.p - start);
            return d.pad >= f.min && d.pad <= f.max;
        }
        case FieldType::digest:
            return take_number(r, f.min, f.max, d.digest_call[f.slot]) && take_space(r) &&
                   read_digest(r.p, r.end, d.digest[f.slot]);
        case FieldType::keys:
            return take_keys(r, d);
    }
    return false;
}

// Outlives the call because callers get a pointer into it. The next broken datagram parsed with a
// why overwrites it, so use or copy the text first, as net_link_receive does.
char why_text[160];

// Returns NetParse::broken so that a caller can report and leave in one statement. A SEQ of 0
// gives "play: SEQ is not 1..4294967295"; without a field row the text just says malformed.
NetParse broken(const char** why, const char* word, const char* field, const Field* f) {
    if (why != nullptr) {
        if (f != nullptr && f->type == FieldType::number) {
            snprintf(why_text, sizeof why_text, "%s: %s is not %lu..%lu", word, field, f->min,
                     f->max);
        } else if (f != nullptr && f->type == FieldType::keys) {
            snprintf(why_text, sizeof why_text,
                     "%s: KEYS are not up to %d groups OFFSET:CODE[,CODE] (offsets rising "
                     "0..%d, up to %d codes 0..%d)",
                     word, NET_WINDOW_CALLS, NET_WINDOW_CALLS - 1, NET_KEYS_PER_CALL_LIMIT,
                     NET_KEY_CODE_BOUND - 1);
        } else {
            snprintf(why_text, sizeof why_text, "%s: %s is malformed", word, field);
        }
        *why = why_text;
    }
    return NetParse::broken;
}

}  // namespace

const char* net_datagram_word(NetUdpKind kind) {
    const KindRow* row = row_of(kind);
    return row != nullptr ? row->word : "";
}

// Each pad dot adds one byte, which greeting uses: it formats with one dot, and if that gives 60
// bytes it raises pad to 101 to reach 160.
int net_datagram_format(const NetDatagram& d, char (&out)[NET_DATAGRAM_LIMIT + 1]) {
    Writer w{out, 0, NET_DATAGRAM_LIMIT};
    const KindRow* row = row_of(d.kind);
    put(w, "%s %lu %016" PRIx64 " %s", NET_UDP_NAME, d.protocol, d.token, row->word);
    for (int i = 0; i < row->field_count; ++i) {
        put_field(w, d, row->fields[i]);
    }
    // Needed after a pad field, whose dots overwrite the terminator that put left.
    out[w.used] = '\0';
    return w.used;
}

NetParse net_datagram_parse(const char* text, std::size_t length, NetDatagram& d,
                            const char** why) {
    Reader r{text, text + length};
    // Cleared first, so a datagram that breaks before its token leaves token 0, which
    // net_link_receive never takes for a session's.
    d = NetDatagram{};
    if (length > static_cast<std::size_t>(NET_DATAGRAM_LIMIT) || !take_word(r, NET_UDP_NAME)) {
        if (why != nullptr) {
            *why = "not a snake-udp datagram";
        }
        return NetParse::foreign;
    }
    // Serves the bounds and the error text; the value goes straight into d.protocol, so the member
    // pointer stays null.
    const Field protocol = {"PROTOCOL", FieldType::number, 1, NET_UDP_MAX_PROTOCOL, nullptr, 0};
    if (!take_space(r) || !take_number(r, protocol.min, protocol.max, d.protocol)) {
        return broken(why, NET_UDP_NAME, protocol.name, &protocol);
    }
    // Read ahead of the kind and fields, so that after a later error net_link_receive can still
    // tell whether the datagram bears the session's token.
    if (!take_space(r) || !read_digest(r.p, r.end, d.token)) {
        return broken(why, NET_UDP_NAME, "TOKEN", nullptr);
    }
    if (!take_space(r)) {
        return broken(why, NET_UDP_NAME, "KIND", nullptr);
    }
    const KindRow* row = nullptr;
    for (const KindRow& candidate : KINDS) {
        if (take_word(r, candidate.word)) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) {
        return broken(why, NET_UDP_NAME, "KIND", nullptr);
    }
    d.kind = row->kind;
    // Another version keeps only the shape of its hello and refuse.
    const bool ours = d.protocol == NET_UDP_PROTOCOL;
    if (!ours && d.kind != NetUdpKind::hello && d.kind != NetUdpKind::refuse) {
        return broken(why, row->word, "PROTOCOL", nullptr);
    }
    // For another version just PROGRAM is read; delay and pad stay 0.
    const int fields = ours ? row->field_count : 1;
    for (int i = 0; i < fields; ++i) {
        const Field& f = row->fields[i];
        // take_keys takes the space before each group itself, and there may be no group. Taking
        // one here would refuse a play datagram without keys.
        const bool optional_keys = f.type == FieldType::keys;
        if ((!optional_keys && !take_space(r)) || !take_field(r, d, f)) {
            return broken(why, row->word, f.name, &f);
        }
    }
    // Text after PROGRAM is tolerated from another version, whose further fields are unknown here.
    if (ours && r.p != r.end) {
        return broken(why, row->word, "its end", nullptr);
    }
    return NetParse::ok;
}
