// The key file's parser and printer in this process: the rows each file binds or the line and
// reason of its refusal, and the printed table read back to the same table. The program's
// handling of the files themselves (found, opened, bounded, messages) is tested through the
// real program in tests/programs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "case_names.h"
#include "rules/key_bindings.h"
#include "rules/key_codes.h"
#include "rules/key_file.h"
#include "rules/keys.h"

namespace {

using case_names::PrintTo;
using ::testing::HasSubstr;

using Table = std::array<KeyBinding, KEY_BINDING_ROWS>;

Table default_table() {
    Table table{};
    std::copy(default_key_bindings().begin(), default_key_bindings().end(), table.begin());
    return table;
}

// P, the program's pause key, is one no file may bind.
bool pause_is_the_programs(int key) {
    return key == KEY_P;
}

// SDL 1.2 key symbols the cases name.
constexpr int SYM_ESCAPE = 27, SYM_I = 'i', SYM_J = 'j', SYM_Q = 'q', SYM_PAGE_UP = 280,
              SYM_KP3 = 259, SYM_WORLD_73 = 233;

// What one row must hold after a file: its key (or, for a shared row, second key), or its input
// on its player's gamepad.
struct RowCheck {
    int queue;
    KeyAction action;
    int key = KEY_UNKNOWN;  // physical_key, or second_key when second is set
    bool second = false;
    PadInput pad = {};  // checked when its kind is not none
};

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<RowCheck> rows;  // a taken file: these rows as said, every other as the default
    int fault_line = 0;          // a refused file: the line and a part of the reason
    const char* reason = "";
};

KeyBinding& row_of(Table& table, int queue, KeyAction action) {
    return *std::find_if(table.begin(), table.end(), [&](const KeyBinding& row) {
        return row.queue == queue && row.action == action;
    });
}

bool same_row(const KeyBinding& a, const KeyBinding& b) {
    return a.queue == b.queue && a.action == b.action && a.game_key == b.game_key &&
           a.physical_key == b.physical_key && a.second_key == b.second_key &&
           a.pad[0] == b.pad[0] && a.pad[1] == b.pad[1];
}

const ParseCase PARSE_CASES[] = {
    {"EmptyKeepsTheDefault", "", {}},
    {"OneKey", "player1 up = i\n", {{QUEUE_PLAYER_1, KeyAction::up, SYM_I}}},
    {"CommentsBlanksCaseSpacesAndCarriageReturns",
     "# my keys\n\n   # indented\n  PLAYER2   Left  =   Q  \r\nplayer1 UP = Page Up",
     {{QUEUE_PLAYER_2, KeyAction::left, SYM_Q}, {QUEUE_PLAYER_1, KeyAction::up, SYM_PAGE_UP}}},
    {"KeypadByItsLabel",
     "player2 longer = keypad 3\n",
     {{QUEUE_PLAYER_2, KeyAction::longer, SYM_KP3}}},
    {"LatinOneCharacter",
     "player2 shorter = \xc3\xa9\n",
     {{QUEUE_PLAYER_2, KeyAction::shorter, SYM_WORLD_73}}},
    {"SwappedKeysOfOnePlayer",
     "player1 up = down\nplayer1 down = up\n",
     {{QUEUE_PLAYER_1, KeyAction::up, KEY_DOWN}, {QUEUE_PLAYER_1, KeyAction::down, KEY_UP}}},
    {"SharedRowTakesASecondKey",
     "title = escape\n",
     {{QUEUE_OTHER, KeyAction::to_title, SYM_ESCAPE, true}}},
    {"GamepadButton",
     "player1 longer = button 4\n",
     {{QUEUE_PLAYER_1, KeyAction::longer, KEY_UNKNOWN, false, {PadInputKind::button, 4, 0}}}},
    {"GamepadAxis",
     "player2 up = axis 1-\n",
     {{QUEUE_PLAYER_2, KeyAction::up, KEY_UNKNOWN, false, {PadInputKind::axis, 1, -1}}}},
    {"GamepadSecondHat",
     "player2 left = hat 1 left\n",
     {{QUEUE_PLAYER_2, KeyAction::left, KEY_UNKNOWN, false, {PadInputKind::hat, 1, HAT_LEFT}}}},
    {"KeyOnTwoRowsWithTheDefault", "player1 up = w\n", {}, 1, "also bound to player2 up"},
    {"KeyOnTwoRowsOfTheFile",
     "player1 up = i\n\nplayer2 up = i\n",
     {},
     3,
     "also bound to player1 up"},
    {"RowBoundTwice", "player1 up = i\nplayer1 up = j\n", {}, 2, "bound twice"},
    {"ProgramKey", "# pause\nplayer1 up = p\n", {}, 2, "one of the program's own keys"},
    {"UnknownAction", "player1 jump = j\n", {}, 1, "unknown action 'jump'"},
    {"UnknownKeyName", "player1 up = upp\n", {}, 1, "unknown key name 'upp'"},
    {"NoKey", "player1 up =\n", {}, 1, "expected ACTION = KEY"},
    {"PlayerActionWithoutPlayer", "up = i\n", {}, 1, "each player's"},
    {"CtrlCombination", "player1 up = ctrl+a\n", {}, 1, "Ctrl combinations"},
    {"ButtonOutOfBounds", "player1 up = button 32\n", {}, 1, "'button 32'"},
};

class KeyFileParser : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyFileParser, BindsTheRowsItNamesOrRefusesWithLineAndReason) {
    const ParseCase& c = GetParam();
    Table table = default_table();
    KeyFileFault fault;
    const bool taken = read_key_file(c.text, pause_is_the_programs, table, fault);
    if (c.fault_line != 0) {
        ASSERT_FALSE(taken);
        EXPECT_EQ(fault.line, c.fault_line) << fault.reason;
        EXPECT_THAT(fault.reason, HasSubstr(c.reason));
        return;
    }
    ASSERT_TRUE(taken) << fault.line << ": " << fault.reason;
    EXPECT_EQ(key_binding_fault(table), nullptr);
    Table expected = default_table();
    for (const RowCheck& check : c.rows) {
        KeyBinding& row = row_of(expected, check.queue, check.action);
        if (check.pad.kind != PadInputKind::none) {
            row.pad[check.queue == QUEUE_PLAYER_2 ? 1 : 0] = check.pad;
        } else if (check.second) {
            row.second_key = check.key;
        } else {
            row.physical_key = check.key;
        }
    }
    for (int k = 0; k < KEY_BINDING_ROWS; ++k) {
        EXPECT_TRUE(same_row(table[k], expected[k])) << "row " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, KeyFileParser, ::testing::ValuesIn(PARSE_CASES),
                         case_names::by_name);

// The printer: the table of every file taken above, printed and read back over the default,
// is the same table, and the printed text reads back to the same text.
class KeyFilePrinter : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyFilePrinter, ReadBackGivesTheSameTable) {
    const ParseCase& c = GetParam();
    Table table = default_table();
    KeyFileFault fault;
    ASSERT_TRUE(read_key_file(c.text, pause_is_the_programs, table, fault)) << fault.reason;
    const std::string printed = key_file_text(table);
    Table again = default_table();
    ASSERT_TRUE(read_key_file(printed, pause_is_the_programs, again, fault))
        << fault.line << ": " << fault.reason << "\n"
        << printed;
    for (int k = 0; k < KEY_BINDING_ROWS; ++k) {
        EXPECT_TRUE(same_row(again[k], table[k])) << "row " << k << " of\n" << printed;
    }
    EXPECT_EQ(key_file_text(again), printed);
}

std::vector<ParseCase> taken_cases() {
    std::vector<ParseCase> taken;
    for (const ParseCase& c : PARSE_CASES) {
        if (c.fault_line == 0) {
            taken.push_back(c);
        }
    }
    return taken;
}

INSTANTIATE_TEST_SUITE_P(Files, KeyFilePrinter, ::testing::ValuesIn(taken_cases()),
                         case_names::by_name);

// The printer writes each kind of binding in the file's own words.
TEST(KeyFilePrinter, WritesEachBindingAsAFileWouldSayIt) {
    Table table = default_table();
    KeyFileFault fault;
    ASSERT_TRUE(
        read_key_file("player1 up = i\nplayer2 longer = keypad 3\ntitle = escape\n"
                      "player1 longer = button 4\nplayer2 up = axis 1-\n",
                      pause_is_the_programs, table, fault))
        << fault.reason;
    const std::string printed = key_file_text(table);
    for (const char* line : {"player1 up = i\n", "player2 longer = [3]\n", "title = escape\n",
                             "player1 longer = button 4\n", "player2 up = axis 1-\n"}) {
        EXPECT_THAT(printed, HasSubstr(line));
    }
}

}  // namespace
