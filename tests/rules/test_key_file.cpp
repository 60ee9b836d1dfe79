// Tests of the key file's parser on hostile texts: what a refusal's reason repeats of the file
// (control bytes escaped, long texts cut, a NUL shown), and a UTF-8 byte-order mark accepted.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "case_names.h"
#include "rules/key_bindings.h"
#include "rules/key_file.h"

namespace {

using case_names::PrintTo;

// One file text and what the parser must answer. The text is a string_view so that a NUL inside it
// doesn't end it early.
struct HostileCase {
    const char* name;
    std::string_view text;
    int line;            // 0: the file is taken
    const char* reason;  // the whole reason of the refusal
};

// Both long texts have 52 bytes, and the reason keeps the first 40 followed by three dots. Key
// names come back in lower case, so 2J is shown as 2j. The literal before 2J is split because a
// hex escape takes in every hex digit after it and would swallow the 2. The NUL case passes its
// length, 17, because a view made from the bare literal would stop at the NUL.
constexpr HostileCase HOSTILE_FILES[] = {
    {"TerminalEscapeInAKeyName", "player1 up = \x1b[2J\x1b]0;owned\x07\n", 1,
     "unknown key name '\\x1b[2j\\x1b]0;owned\\x07' (the manual page snake(6) lists the names "
     "under KEY FILES)"},
    {"TerminalEscapeInAnAction", "\x1b[31mplayer9 = a\n", 1, "unknown action '\\x1b[31mplayer9'"},
    {"EightBitControlInAKeyName",
     "player1 up = \xc2\x9b"
     "2J\n",
     1,
     "unknown key name '\\xc2\\x9b2j' (the manual page snake(6) lists the names under KEY FILES)"},
    {"BrokenUtf8InAKeyName", "player1 up = \xff\xc3\n", 1,
     "unknown key name '\\xff\\xc3' (the manual page snake(6) lists the names under KEY FILES)"},
    {"PrintableUtf8KeptInAKeyName", "player1 up = \xc3\xa9t\xc3\xa9\n", 1,
     "unknown key name '\xc3\xa9t\xc3\xa9' (the manual page snake(6) lists the names under KEY "
     "FILES)"},
    {"NulInAKeyName", std::string_view("player1 up = a\0b\n", 17), 1,
     "unknown key name 'a\\x00b' (the manual page snake(6) lists the names under KEY FILES)"},
    {"LongKeyNameCut", "player1 up = abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\n", 1,
     "unknown key name 'abcdefghijklmnopqrstuvwxyzabcdefghijklmn...' (the manual page "
     "snake(6) lists the names under KEY FILES)"},
    {"LongGamepadInputCut", "player1 up = button 123456789012345678901234567890123456789012345\n",
     1,
     "'button 123456789012345678901234567890123...': gamepad buttons are button 0 to button "
     "31"},
    {"ByteOrderMarkBeforeTheFirstLine", "\xef\xbb\xbfplayer1 up = i\n", 0, ""},
    {"ByteOrderMarkOnlyAtTheStart", "player1 up = i\n\xef\xbb\xbfplayer1 down = k\n", 2,
     "unknown action '\\xef\\xbb\\xbfplayer1 down'"},
};

class HostileKeyFiles : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileKeyFiles, ReasonRepeatsTheFileSafely) {
    const HostileCase& c = GetParam();
    std::array<KeyBinding, KEY_BINDING_ROWS> table{};
    std::copy(default_key_bindings().begin(), default_key_bindings().end(), table.begin());
    KeyFileFault fault;
    // The callback claims no key for the program, so no case here is refused for naming one.
    const bool taken = read_key_file(
        c.text, [](int) { return false; }, table, fault);
    EXPECT_EQ(taken, c.line == 0) << fault.reason;
    // A taken file has no line or reason to compare; the check above already covers it.
    if (c.line != 0) {
        EXPECT_EQ(fault.line, c.line);
        EXPECT_EQ(fault.reason, c.reason);
        for (const char byte : fault.reason) {
            // Where char is signed, a kept UTF-8 byte such as 0xC3 is negative and would fail the
            // comparison with 0x20; as unsigned char it is 195 and passes.
            const auto code = static_cast<unsigned char>(byte);
            EXPECT_TRUE(code >= 0x20 && code != 0x7F) << "control byte " << int{code};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, HostileKeyFiles, ::testing::ValuesIn(HOSTILE_FILES),
                         case_names::by_name);

}  // namespace
