// Tests of the grammar tables of text_fields.h on a grammar of their own: lines that parse and
// are written back the same, and the faults that the table makes of its words, fields and bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "rules/text_fields.h"

namespace {

using case_names::PrintTo;

// A grammar of every kind of field, each fault told both ways.
constexpr TextField COUNT{FieldKind::number, "COUNT", "the count", 3, 12, " steps"};
// A bad WHO and a missing one are told differently: "walk 3 a/b left" gets the field's own text,
// "the name is not ...", while "walk 3" gets the shape of the whole line.
constexpr TextField WHO{
    .kind = FieldKind::version, .name = "WHO", .what = "the name", .missing = FieldFault::shape};
constexpr TextField SIDE{.kind = FieldKind::choice,
                         .name = "SIDE",
                         .what = "the side",
                         .choices = {"left", "right"},
                         .missing = FieldFault::shape};
// SUM leaves both fault settings at their defaults, so a short digest and an absent one give the
// same text, begun with "sum: ".
constexpr TextField SUM{FieldKind::digest, "SUM", "sum: "};
// With both settings at shape, even a digest that is present but wrong is answered with the shape
// of its line, followed by a hint on what CHECK must hold.
constexpr TextField CHECK{.kind = FieldKind::digest,
                          .name = "CHECK",
                          .what = "",
                          .fault = FieldFault::shape,
                          .missing = FieldFault::shape};
// The order counts: the form numbers in the good lines index this table, SHAPES lists the forms in
// this order, and the format test takes form 0 for "walk".
constexpr LineForm FORMS[] = {
    {"walk", "bad: ", {&COUNT, &WHO, &SIDE}},
    {"sum", "bad: ", {&COUNT, &SUM}},
    {"check", "bad: ", {&CHECK}},
    {"stop", "bad: ", {}},
};
// The two grammars share FORMS and differ in how they tell a bad first word or a line without its
// fields. LISTING answers both with the list of shapes, having no text of its own for the second;
// NAMED has a fixed text for each. The 4 must follow the number of entries in FORMS.
constexpr TextGrammar LISTING = {FORMS, 4, "no line: ", true, nullptr, "text at the end"};
constexpr TextGrammar NAMED = {FORMS, 4, "unknown", false, "no fields", "text at the end"};

struct GoodLine {
    const char* name;
    const char* line;
    // Index into FORMS, checked against the form the parser reports.
    int form;
    unsigned long first;  // the first field's number (a count) or a digest's low digit
};

class GrammarLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GrammarLines, ParseAndAreWrittenBackTheSame) {
    const GoodLine& c = GetParam();
    ParsedLine parsed;
    FaultText why;
    // A null result means that the line was parsed; otherwise the result is the text of the fault.
    ASSERT_EQ(parse_text_line(NAMED, c.line, std::strlen(c.line), parsed, why), nullptr);
    EXPECT_EQ(parsed.form, c.form);
    // This is read for "stop" too, which has no fields, so the first value must be zero there for
    // the case to pass.
    const FieldValue& first = parsed.values[0];
    // Only "check" begins with a digest. Its low four bits are the last hex digit, so
    // fedcba9876543210 gives 0.
    EXPECT_EQ(FORMS[c.form].fields[0] == &CHECK ? first.digest & 0xf : first.number, c.first);
    char out[64];
    const int n = format_text_line(FORMS[c.form], parsed.values, out, sizeof out);
    // The formatter ends its line with a newline, which the parsed line did not have, so one is
    // added before comparing.
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), std::string(c.line) + "\n");
}

// No name generator is passed: gtest takes no spaces or commas in test names, so these cases are
// numbered instead.
INSTANTIATE_TEST_SUITE_P(
    Table, GrammarLines,
    ::testing::Values(GoodLine{"lowest count", "walk 3 a.b-c_d+e~f left", 0, 3},
                      GoodLine{"highest count, second choice", "walk 12 x right", 0, 12},
                      GoodLine{"digest", "sum 7 0123456789abcdef", 1, 7},
                      GoodLine{"digest first", "check fedcba9876543210", 2, 0},
                      GoodLine{"no fields", "stop", 3, 0}));

struct BadLine {
    const char* name;
    const TextGrammar* grammar;
    const char* line;
    const char* fault;  // the whole text
};

class GrammarFaults : public ::testing::TestWithParam<BadLine> {};

TEST_P(GrammarFaults, AreMadeFromTheTable) {
    const BadLine& c = GetParam();
    ParsedLine parsed;
    FaultText why;
    const char* said = parse_text_line(*c.grammar, c.line, std::strlen(c.line), parsed, why);
    ASSERT_NE(said, nullptr);
    EXPECT_STREQ(said, c.fault);
}

// Made of LISTING's opening words and, for each form, its word and field names, with "or" before
// the last. A change to FORMS or to a field's name changes this text.
const char* const SHAPES =
    "no line: 'walk COUNT WHO SIDE', 'sum COUNT SUM', 'check CHECK' or 'stop' was expected";

// The counts 2 and 13 lie just outside the bounds 3..12. A doubled space leaves an empty field,
// which is reported as a bad field and not as a missing one: "walk 3  left" blames the name, but
// "walk 3" the shape. The upper-case digest has the right length and fails by its letters alone.
INSTANTIATE_TEST_SUITE_P(
    Table, GrammarFaults,
    ::testing::Values(
        BadLine{"unknown word, shapes listed", &LISTING, "run 3", SHAPES},
        BadLine{"word of another's prefix", &LISTING, "walks 3 x left", SHAPES},
        BadLine{"no fields, shapes listed", &LISTING, "walk", SHAPES},
        BadLine{"unknown word, named", &NAMED, "run 3", "unknown"},
        BadLine{"no fields, named", &NAMED, "sum", "no fields"},
        BadLine{"below the bounds", &NAMED, "walk 2 x left", "the count is not 3..12 steps"},
        BadLine{"above the bounds", &NAMED, "walk 13 x left", "the count is not 3..12 steps"},
        BadLine{"two spaces", &NAMED, "walk  3 x left", "the count is not 3..12 steps"},
        BadLine{"missing space told by the shape", &NAMED, "walk 3",
                "bad: 'walk COUNT WHO SIDE' was expected"},
        BadLine{"bad version", &NAMED, "walk 3 a/b left",
                "the name is not 1..32 letters, digits and . + - _ ~"},
        BadLine{"empty version", &NAMED, "walk 3  left",
                "the name is not 1..32 letters, digits and . + - _ ~"},
        BadLine{"no such choice", &NAMED, "walk 3 x up", "the side is neither 'left' nor 'right'"},
        BadLine{"digest told by its field", &NAMED, "sum 3 0123",
                "sum: 16 lower-case hex digits "
                "were expected"},
        BadLine{"missing digest told by its field", &NAMED, "sum 3",
                "sum: 16 lower-case hex digits were expected"},
        BadLine{"digest told by the shape", &NAMED, "check 0123456789ABCDEF",
                "bad: 'check CHECK' was expected, CHECK 16 hexadecimal digits"},
        BadLine{"text after the last field", &NAMED, "stop now", "text at the end"},
        BadLine{"space after the last field", &NAMED, "sum 3 0123456789abcdef ",
                "text at the end"}));

TEST(GrammarFormat, RefusesALineThatDoesNotFit) {
    // The values stand in the order of the form's fields: COUNT, WHO, SIDE. For a choice the
    // number is an index, so 1 writes "right".
    const FieldValue values[] = {{.number = 12}, {.text = "abcdef", .length = 6}, {.number = 1}};
    char out[64];
    // The length counts the newline but not the closing zero: 4 + 1 + 2 + 1 + 6 + 1 + 5 + 1 = 21.
    EXPECT_EQ(format_text_line(FORMS[0], values, out, sizeof out), 21);  // "walk 12 abcdef right\n"
    EXPECT_STREQ(out, "walk 12 abcdef right\n");
    EXPECT_EQ(format_text_line(FORMS[0], values, out, 21), -1);  // no room for its end
    // One byte more than the length is the smallest buffer that will do.
    EXPECT_EQ(format_text_line(FORMS[0], values, out, 22), 21);
}

}  // namespace
