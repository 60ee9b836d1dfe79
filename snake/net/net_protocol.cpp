// Network play messages.
#include "net_protocol.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The fields of the messages; each fault names the message when the field is its own.
constexpr TextField PROTOCOL{FieldKind::number, "PROTOCOL", "hello: the protocol version", 1,
                             NET_MAX_PROTOCOL};
constexpr TextField PROGRAM{.kind = FieldKind::version,
                            .name = "PROGRAM",
                            .what = "hello: the program version",
                            .missing = FieldFault::shape};
constexpr TextField SIDE{.kind = FieldKind::choice,
                         .name = "SIDE",
                         .what = "hello: the side",
                         .choices = {"host", "join"},
                         .missing = FieldFault::shape};
constexpr TextField SEQUENCE{FieldKind::number, "SEQ", "ping or pong: the sequence number", 1,
                             NET_PINGS};
constexpr TextField DELAY{FieldKind::number, "DELAY",       "start: the delay",
                          NET_MIN_DELAY,     NET_MAX_DELAY, " calls"};
constexpr TextField CALL{FieldKind::number, "CALL", "the call number", 1, NET_MAX_CALL};
constexpr TextField CODE{FieldKind::number, "CODE", "key: the key code", 0, NET_KEY_CODE_LIMIT - 1};
constexpr TextField HEX{FieldKind::digest, "HEX", "digest: "};

// The messages, a row for each NetKind in its order. Where a message has fields, the first one
// is its number; a later number is the key code.
constexpr const char* SHAPE_PREFIX = "hello: ";
constexpr LineForm MESSAGES[] = {
    {NET_PROTOCOL_NAME, SHAPE_PREFIX, {&PROTOCOL, &PROGRAM, &SIDE}},
    {"ping", SHAPE_PREFIX, {&SEQUENCE}},
    {"pong", SHAPE_PREFIX, {&SEQUENCE}},
    {"start", SHAPE_PREFIX, {&DELAY}},
    {"key", SHAPE_PREFIX, {&CALL, &CODE}},
    {"mark", SHAPE_PREFIX, {&CALL}},
    {"digest", SHAPE_PREFIX, {&CALL, &HEX}},
    {"differ", SHAPE_PREFIX, {&CALL}},
    {"resume", SHAPE_PREFIX, {&CALL}},
    {"alive", SHAPE_PREFIX, {}},
    {"bye", SHAPE_PREFIX, {}},
};
static_assert(std::size(MESSAGES) == static_cast<std::size_t>(NetKind::bye) + 1,
              "a row for each kind of message");

constexpr TextGrammar GRAMMAR = {.forms = MESSAGES,
                                 .form_count = static_cast<int>(std::size(MESSAGES)),
                                 .unknown = "unknown message",
                                 .list_shapes = false,
                                 .no_fields = "a message lacks its fields",
                                 .trailing = "a message has unexpected text at its end"};

// What net_parse says of the line it was given last.
FaultText why_text;

}  // namespace

const char* net_kind_name(NetKind kind) {
    const auto k = static_cast<std::size_t>(kind);
    return k < std::size(MESSAGES) ? MESSAGES[k].word : "";
}

int net_format(const NetMessage& m, char (&out)[NET_LINE_LIMIT + 1]) {
    const LineForm& form = MESSAGES[static_cast<std::size_t>(m.kind)];
    FieldValue values[LINE_FIELDS_LIMIT];
    for (int i = 0; i < field_count(form); ++i) {
        switch (form.fields[i]->kind) {
            case FieldKind::number:
                values[i].number = i == 0 ? m.number : static_cast<unsigned long>(m.code);
                break;
            case FieldKind::digest:
                values[i].digest = m.digest;
                break;
            case FieldKind::version:
                values[i].text = m.version;
                values[i].length = std::strlen(m.version);
                break;
            case FieldKind::choice:
                values[i].number = m.side == NetSide::host ? 0 : 1;
                break;
        }
    }
    return format_text_line(form, values, out, sizeof out);
}

const char* net_parse(const char* line, std::size_t length, NetMessage& m) {
    if (length + 1 > static_cast<std::size_t>(NET_LINE_LIMIT)) {
        snprintf(why_text, sizeof why_text, "a message is longer than %d bytes", NET_LINE_LIMIT);
        return why_text;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (line[i] < ' ' || line[i] > '~') {
            return "a message holds a byte that is not printable ASCII";
        }
    }
    ParsedLine parsed;
    if (const char* why = parse_text_line(GRAMMAR, line, length, parsed, why_text);
        why != nullptr) {
        return why;
    }
    m.kind = static_cast<NetKind>(parsed.form);
    const LineForm& form = MESSAGES[parsed.form];
    for (int i = 0; i < field_count(form); ++i) {
        const FieldValue& v = parsed.values[i];
        switch (form.fields[i]->kind) {
            case FieldKind::number:
                if (i == 0) {
                    m.number = v.number;
                } else {
                    m.code = static_cast<int>(v.number);
                }
                break;
            case FieldKind::digest:
                m.digest = v.digest;
                break;
            case FieldKind::version:
                std::memcpy(m.version, v.text, v.length);
                m.version[v.length] = '\0';
                break;
            case FieldKind::choice:
                m.side = v.number == 0 ? NetSide::host : NetSide::join;
                break;
        }
    }
    return nullptr;
}

int net_delay_for_round_trip(int rtt_ms) {
    if (rtt_ms < 0) {
        rtt_ms = 0;
    }
    const long one_way_ms = (static_cast<long>(rtt_ms) + 1) / 2;
    const long frames = (one_way_ms * FRAMES_PER_SECOND + 999) / 1000;
    const long delay = 1 + frames;
    if (delay < NET_MIN_DELAY) {
        return NET_MIN_DELAY;
    }
    return delay > NET_MAX_DELAY ? NET_MAX_DELAY : static_cast<int>(delay);
}
