// The project's text lines, as records and network play messages carry them: their fields (a
// program version, bounded decimal numbers, state digests, a word of a few), one tokenizer, and
// grammars written as tables that drive the parsing, the writing and the fault texts of a line.
#pragma once

#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

inline constexpr int VERSION_TEXT_LIMIT = 32;
inline constexpr int NUMBER_DIGITS_LIMIT = 10;
inline constexpr int DIGEST_DIGITS = 16;  // a state digest: 16 lower-case hexadecimal digits
// What a version text may hold besides letters and digits, and how its faults say so.
inline constexpr const char* VERSION_PUNCTUATION = ".+-_~";
inline constexpr const char* VERSION_TEXT_KINDS = " letters, digits and . + - _ ~";

// True when the length bytes at text are 1..VERSION_TEXT_LIMIT letters, digits and . + - _ ~.
inline bool is_version_text(const char* text, std::size_t length) {
    if (length == 0 || length > static_cast<std::size_t>(VERSION_TEXT_LIMIT)) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i];
        const bool allowed = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                             (c >= 'A' && c <= 'Z') ||
                             (c != '\0' && std::strchr(VERSION_PUNCTUATION, c));
        if (!allowed) {
            return false;
        }
    }
    return true;
}

// Takes a decimal number of at most max from the text at p, which ends at end, moving p past
// it; false, p unmoved, if there is none, it has a leading zero, more than NUMBER_DIGITS_LIMIT
// digits or is larger than max.
inline bool read_decimal(const char*& p, const char* end, unsigned long max, unsigned long& out) {
    int digits = 0;
    unsigned long value = 0;
    while (p + digits < end && p[digits] >= '0' && p[digits] <= '9') {
        if (++digits > NUMBER_DIGITS_LIMIT) {
            return false;
        }
        value = value * 10 + static_cast<unsigned long>(p[digits - 1] - '0');
    }
    if (digits == 0 || (digits > 1 && p[0] == '0') || value > max) {
        return false;
    }
    p += digits;
    out = value;
    return true;
}

// Takes a digest of exactly DIGEST_DIGITS lower-case hexadecimal digits from the text at p,
// which ends at end, moving p past it; false, p unmoved, if there is none.
inline bool read_digest(const char*& p, const char* end, std::uint64_t& out) {
    if (end - p < DIGEST_DIGITS) {
        return false;
    }
    std::uint64_t value = 0;
    for (int k = 0; k < DIGEST_DIGITS; ++k) {
        const char c = p[k];
        const bool digit = c >= '0' && c <= '9';
        if (!digit && (c < 'a' || c > 'f')) {
            return false;
        }
        value = value << 4 | static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
    }
    p += DIGEST_DIGITS;
    out = value;
    return true;
}

// --- The tokenizer -------------------------------------------------------------------------

// The text of one line, its line end removed, read token by token: every reader moves p past
// what it took and leaves it where it was when it takes nothing.
struct TextCursor {
    const char* p;
    const char* end;
};

// Takes one space; false if there is none.
inline bool take_space(TextCursor& c) {
    if (c.p == c.end || *c.p != ' ') {
        return false;
    }
    ++c.p;
    return true;
}

// Takes the token up to the next space or the end of the line (perhaps empty) and returns its
// length.
inline std::size_t take_token(TextCursor& c, const char*& token) {
    token = c.p;
    while (c.p < c.end && *c.p != ' ') {
        ++c.p;
    }
    return static_cast<std::size_t>(c.p - token);
}

// True when the length bytes at token are word.
inline bool token_is(const char* token, std::size_t length, const char* word) {
    return std::strlen(word) == length && std::memcmp(token, word, length) == 0;
}

// --- Grammars ------------------------------------------------------------------------------
// A grammar is a table of line forms. A line is a form's word and then each of its fields after
// a single space; its values parse into a ParsedLine and are written back from one. The
// faults of a line are made from the same table: the words, the names of the fields in the
// shape of a line ("key CALL CODE"), what each field is and its bounds. A new kind of line is
// one more row; a new bound is changed in its field only. For instance:
//   constexpr TextField CALL{FieldKind::number, "CALL", "the call number", 1, 4294967295UL};
//   constexpr TextField CODE{FieldKind::number, "CODE", "key: the key code", 0, 322};
//   constexpr LineForm FORMS[] = {{"key", "", {&CALL, &CODE}}, {"bye", "", {}}};
//   constexpr TextGrammar GRAMMAR = {FORMS, 2, "unknown message", false, "no fields", "more"};
// parse_text_line(GRAMMAR, "key 5 323", 9, line, why) says "key: the key code is not 0..322";
// format_text_line(FORMS[0], line.values, out, size) writes "key 5 273\n" back. The lines are
// text, but nothing here needs a newline: a datagram of one line parses the same way.

enum class FieldKind : std::uint8_t {
    number,   // a decimal number of min..max, without leading zeros (see read_decimal)
    digest,   // DIGEST_DIGITS lower-case hexadecimal digits (see read_digest)
    version,  // a program version (see is_version_text); its value is the text
    choice,   // one of the words of choices; its value is the word's index
};

// How a field's fault is told.
enum class FieldFault : std::uint8_t {
    // By the field: "WHAT is not MIN..MAXUNIT" (a number; a version counts its characters),
    // "WHAT is neither 'A' nor 'B'" (a choice) or "WHAT16 lower-case hex digits were
    // expected" (a digest).
    bounds,
    // By the line: "PREFIX'WORD NAME …' was expected", a digest adding ", NAME 16 hexadecimal
    // digits".
    shape,
};

inline constexpr int FIELD_CHOICES_LIMIT = 2;

// One field of a line form.
struct TextField {
    FieldKind kind;
    const char* name;       // the field in the shape of a line: "CALL"
    const char* what;       // what a bounds fault names: "the call number"
    unsigned long min = 0;  // a number's bounds
    unsigned long max = 0;
    const char* unit = "";  // after the bounds in a fault: " calls"
    const char* choices[FIELD_CHOICES_LIMIT] = {};
    FieldFault fault = FieldFault::bounds;    // a field that is there but wrong
    FieldFault missing = FieldFault::bounds;  // no space before the field (after the first)
};

inline constexpr int LINE_FIELDS_LIMIT = 3;

// One kind of line: its word and its fields.
struct LineForm {
    const char* word;
    const char* shape_prefix;  // before the shape in a shape fault: "damaged line: "
    const TextField* fields[LINE_FIELDS_LIMIT] = {};
};

// The number of fields of form.
constexpr int field_count(const LineForm& form) {
    int n = 0;
    while (n < LINE_FIELDS_LIMIT && form.fields[n] != nullptr) {
        ++n;
    }
    return n;
}

// A grammar: its forms and the faults of a line as a whole.
struct TextGrammar {
    const LineForm* forms;
    int form_count;
    // A line of no form's word. With list_shapes the text is a prefix to the shapes of every
    // form: "PREFIX'A', 'B' or 'C' was expected".
    const char* unknown;
    bool list_shapes;
    // A known word without the space before its fields (null: as an unknown line).
    const char* no_fields;
    const char* trailing;  // text after the last field
};

// A field's value: number (a number, a choice's index), digest, or text and length (a version,
// pointing into the parsed line).
struct FieldValue {
    unsigned long number = 0;
    std::uint64_t digest = 0;
    const char* text = nullptr;
    std::size_t length = 0;
};

// What a line of a grammar holds: the index of its form in the grammar and its fields' values.
struct ParsedLine {
    int form = -1;
    FieldValue values[LINE_FIELDS_LIMIT];
};

inline constexpr int FAULT_TEXT_LIMIT = 256;
using FaultText = char[FAULT_TEXT_LIMIT];

// Writes the shape of form ("key CALL CODE") at the end of the text in why.
inline void append_shape(const LineForm& form, FaultText& why) {
    std::size_t n = std::strlen(why);
    n += static_cast<std::size_t>(snprintf(why + n, sizeof why - n, "%s", form.word));
    for (int i = 0; i < field_count(form) && n < sizeof why; ++i) {
        n += static_cast<std::size_t>(
            snprintf(why + n, sizeof why - n, " %s", form.fields[i]->name));
    }
}

// The fault of field of form, told as how says, written into why, which it returns.
inline const char* field_fault(const LineForm& form, const TextField& field, FieldFault how,
                               FaultText& why) {
    if (how == FieldFault::shape) {
        snprintf(why, sizeof why, "%s'", form.shape_prefix);
        append_shape(form, why);
        const std::size_t n = std::strlen(why);
        if (field.kind == FieldKind::digest) {
            snprintf(why + n, sizeof why - n, "' was expected, %s %d hexadecimal digits",
                     field.name, DIGEST_DIGITS);
        } else {
            snprintf(why + n, sizeof why - n, "' was expected");
        }
        return why;
    }
    switch (field.kind) {
        case FieldKind::number:
            snprintf(why, sizeof why, "%s is not %lu..%lu%s", field.what, field.min, field.max,
                     field.unit);
            break;
        case FieldKind::version:
            snprintf(why, sizeof why, "%s is not 1..%d%s", field.what, VERSION_TEXT_LIMIT,
                     VERSION_TEXT_KINDS);
            break;
        case FieldKind::choice:
            snprintf(why, sizeof why, "%s is neither '%s' nor '%s'", field.what, field.choices[0],
                     field.choices[1]);
            break;
        case FieldKind::digest:
            snprintf(why, sizeof why, "%s%d lower-case hex digits were expected", field.what,
                     DIGEST_DIGITS);
            break;
    }
    return why;
}

// The fault of a line of no word of grammar, written into why, which it returns.
inline const char* unknown_line_fault(const TextGrammar& grammar, FaultText& why) {
    snprintf(why, sizeof why, "%s", grammar.unknown);
    if (!grammar.list_shapes) {
        return why;
    }
    for (int i = 0; i < grammar.form_count; ++i) {
        const std::size_t n = std::strlen(why);
        const char* joint = i == 0 ? "" : i + 1 == grammar.form_count ? " or " : ", ";
        snprintf(why + n, sizeof why - n, "%s'", joint);
        append_shape(grammar.forms[i], why);
        const std::size_t m = std::strlen(why);
        snprintf(why + m, sizeof why - m, "'");
    }
    const std::size_t n = std::strlen(why);
    snprintf(why + n, sizeof why - n, " was expected");
    return why;
}

// Takes the value of field from c; false, c perhaps moved, if it is not there or breaks its
// bounds.
inline bool take_field(TextCursor& c, const TextField& field, FieldValue& value) {
    const char* token = nullptr;
    switch (field.kind) {
        case FieldKind::number:
            return read_decimal(c.p, c.end, field.max, value.number) && value.number >= field.min;
        case FieldKind::digest:
            return read_digest(c.p, c.end, value.digest);
        case FieldKind::version:
            value.length = take_token(c, token);
            value.text = token;
            return is_version_text(token, value.length);
        case FieldKind::choice: {
            const std::size_t length = take_token(c, token);
            for (int k = 0; k < FIELD_CHOICES_LIMIT && field.choices[k] != nullptr; ++k) {
                if (token_is(token, length, field.choices[k])) {
                    value.number = static_cast<unsigned long>(k);
                    return true;
                }
            }
            return false;
        }
    }
    return false;
}

// Parses the line of length bytes at line (its line end removed) by grammar into out. Returns
// null, or what is wrong with the line: a text of the grammar's or one written into why.
inline const char* parse_text_line(const TextGrammar& grammar, const char* line, std::size_t length,
                                   ParsedLine& out, FaultText& why) {
    TextCursor c{line, line + length};
    const char* word = nullptr;
    const std::size_t word_length = take_token(c, word);
    out.form = -1;
    for (int i = 0; i < grammar.form_count; ++i) {
        if (token_is(word, word_length, grammar.forms[i].word)) {
            out.form = i;
        }
    }
    if (out.form < 0) {
        return unknown_line_fault(grammar, why);
    }
    const LineForm& form = grammar.forms[out.form];
    for (int i = 0; i < field_count(form); ++i) {
        const TextField& field = *form.fields[i];
        if (!take_space(c)) {
            if (i > 0) {
                return field_fault(form, field, field.missing, why);
            }
            return grammar.no_fields != nullptr ? grammar.no_fields
                                                : unknown_line_fault(grammar, why);
        }
        out.values[i] = FieldValue{};
        if (!take_field(c, field, out.values[i])) {
            return field_fault(form, field, field.fault, why);
        }
    }
    if (c.p != c.end) {
        return grammar.trailing;
    }
    return nullptr;
}

// Writes the line of form with values, its newline included, into out of size bytes; returns
// its length, or -1 when it does not fit. The values must keep the bounds that parsing checks.
inline int format_text_line(const LineForm& form, const FieldValue* values, char* out,
                            std::size_t size) {
    std::size_t n = static_cast<std::size_t>(snprintf(out, size, "%s", form.word));
    for (int i = 0; i < field_count(form) && n < size; ++i) {
        const TextField& field = *form.fields[i];
        const FieldValue& v = values[i];
        char* at = out + n;
        const std::size_t room = size - n;
        int written = 0;
        switch (field.kind) {
            case FieldKind::number:
                written = snprintf(at, room, " %lu", v.number);
                break;
            case FieldKind::digest:
                written = snprintf(at, room, " %016" PRIx64, v.digest);
                break;
            case FieldKind::version:
                written = snprintf(at, room, " %.*s", static_cast<int>(v.length), v.text);
                break;
            case FieldKind::choice:
                written = snprintf(at, room, " %s", field.choices[v.number]);
                break;
        }
        n += static_cast<std::size_t>(written);
    }
    if (n < size) {
        n += static_cast<std::size_t>(snprintf(out + n, size - n, "\n"));
    }
    return n < size ? static_cast<int>(n) : -1;
}
