// Tests of the key names that key files use and of the binding table's checks at run time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case_names.h"
#include "rules/key_actions.h"
#include "rules/key_bindings.h"
#include "rules/key_names.h"

namespace {

using case_names::PrintTo;

// Every key symbol's name is SDL's own, and reads back as that symbol; SDL's unnamed symbols
// have none. (SDL is up: the unit tests run with its dummy video driver started.)
TEST(KeyNames, AreSdlsNamesAndReadBack) {
    // Starts at 1 because symbol 0 is SDL 1.2's SDLK_UNKNOWN, which stands for no key.
    for (int sym = 1; sym < KEY_CODE_LIMIT; ++sym) {
        // Held as a std::string so that the comparisons below are of the text and not of pointers.
        const std::string sdl = SDL_GetKeyName(static_cast<SDLKey>(sym));
        const char* ours = key_name(sym);
        if (sdl == "unknown key") {
            EXPECT_EQ(ours, nullptr) << sym;
            continue;
        }
        // Must be an ASSERT: the lines below compare ours with a std::string and read it as a
        // name, which a null pointer would break.
        ASSERT_NE(ours, nullptr) << sym << " " << sdl;
        // sdl12-compat names the semicolon ");" where classic SDL 1.2 says ";".
        EXPECT_EQ(ours, sym == ';' && sdl == ");" ? ";" : sdl) << sym;
        // Reading back also shows that no two symbols share a name, since a shared one could
        // return only one of them.
        EXPECT_EQ(key_for_name(ours), sym) << ours;
    }
}

// --help and the page name each key the game and the program use by default by its label.
TEST(KeyLabels, NameEveryKeyUsedByDefault) {
    // An empty label means the key has none, so each label is compared with the empty string.
    for (const KeyBinding& row : default_key_bindings()) {
        EXPECT_STRNE(key_label(row.physical_key), "") << key_name(row.physical_key);
    }
    for (const ProgramKeyRow& row : PROGRAM_KEY_ROWS) {
        EXPECT_STRNE(key_label(row.key), "") << key_name(row.key);
    }
}

struct NameCase {
    const char* name;
    const char* text;
    int sym;
};

// Latin-1 characters come as two UTF-8 bytes and give their code point as the symbol: C3 A9 is
// 0xE9, 233, which SDL calls world 73 because world 0 is 160. A capital gives its small letter, 32
// higher: C3 89 is 201 and reads as 233. The times sign, 215, lies among the capitals but isn't a
// letter, so it must not become 247, the division sign. C2 80 is 128, below the world keys, and
// names nothing.
constexpr NameCase NAMES[] = {
    {"Arrow", "up", KEY_UP},
    {"CapitalisedArrow", "Up", KEY_UP},
    {"CapitalLetter", "Q", KEY_Q},
    {"KeypadAsSdlNamesIt", "[9]", KEY_KP9},
    {"KeypadAsLabelled", "keypad 9", KEY_KP9},
    {"KeypadPlusAsLabelled", "Keypad +", KEY_KP_PLUS},
    {"KeypadPlus", "[+]", KEY_KP_PLUS},
    {"TwoWords", "page up", 280},
    {"FunctionKey", "F10", KEY_F10},
    {"Ampersand", "&", 38},
    {"Quote", "\"", 34},
    {"WorldName", "world 73", 233},
    {"LatinOneSmallLetter", "\xc3\xa9", 233},
    {"LatinOneCapitalAsSmall", "\xc3\x89", 233},
    {"LatinOneSign", "\xc2\xa7", 167},
    {"LatinOneTimesStaysItself", "\xc3\x97", 215},
    {"BelowLatinOneSymbols", "\xc2\x80", KEY_UNKNOWN},
    {"OtherUtf8", "\xe2\x82\xac", KEY_UNKNOWN},
    {"Unknown", "upp", KEY_UNKNOWN},
    {"SdlsUnknownKey", "unknown key", KEY_UNKNOWN},
    {"Empty", "", KEY_UNKNOWN},
    {"NoPrefixMatch", "u", 117},
    {"Semicolon", ";", 59},
    {"SemicolonAsSdl12CompatNamesIt", ");", 59},
};

class KeyNameReading : public ::testing::TestWithParam<NameCase> {};

TEST_P(KeyNameReading, GivesItsSymbol) {
    EXPECT_EQ(key_for_name(GetParam().text), GetParam().sym);
}

INSTANTIATE_TEST_SUITE_P(Names, KeyNameReading, ::testing::ValuesIn(NAMES), case_names::by_name);

// A table changed from the default in one way, and what the run-time check says of it.
struct FaultCase {
    const char* name;
    // Edits the test's own copy of the default table in place; a plain function pointer is enough
    // because the lambdas capture nothing.
    void (*change)(std::span<KeyBinding> table);
    const char* fault;  // null: none
};

// Positions in the default table. They must follow its row order, or the cases below would change
// other rows than they name.
constexpr int ROW_P1_UP = 0;
constexpr int ROW_P1_DOUBLE = 4;
constexpr int ROW_P2_UP = 7;
constexpr int ROW_TITLE = 18;

// Each case makes a single change, so the reported fault can have only that cause. The cases with
// a null fault mark the limits of the rules: a key moved to a free one is accepted, and so is the
// same input on both gamepads of one shared row, because clashes count within one gamepad.
const FaultCase FAULTS[] = {
    {"Default", [](std::span<KeyBinding>) {}, nullptr},
    {"KeyMoved", [](std::span<KeyBinding> t) { t[ROW_P1_UP].physical_key = 'i'; }, nullptr},
    {"KeyOnTwoRows", [](std::span<KeyBinding> t) { t[ROW_P1_UP].physical_key = KEY_W; },
     "a key feeds two rows"},
    {"SecondKeyOnAFirstKey", [](std::span<KeyBinding> t) { t[ROW_TITLE].second_key = KEY_F1; },
     "a key feeds two rows"},
    {"SecondKeyOfAPlayerRow", [](std::span<KeyBinding> t) { t[ROW_P1_UP].second_key = 'i'; },
     "a player's row has a second key"},
    {"GameKeyChanged", [](std::span<KeyBinding> t) { t[ROW_P1_UP].game_key = 'i'; },
     "a row's queue, action or game key differs from the default's"},
    {"NoSdlKey", [](std::span<KeyBinding> t) { t[ROW_P1_UP].physical_key = KEY_CODE_LIMIT; },
     "a key is not an SDL 1.2 key symbol"},
    {"FreedKeyStandsForNoKey",
     [](std::span<KeyBinding> t) { t[ROW_P1_UP].physical_key = KEY_UNKNOWN; },
     "a key is not an SDL 1.2 key symbol"},
    {"OtherPlayersGamepad",
     [](std::span<KeyBinding> t) {
         // Index 0 of pad is player 1's gamepad and index 1 is player 2's, so this feeds a row of
         // player 2 from the wrong one.
         t[ROW_P2_UP].pad[0] = {PadInputKind::button, 9, 0};
     },
     "a player's row is fed by the other player's gamepad"},
    {"GamepadInputOnTwoRows",
     [](std::span<KeyBinding> t) { t[ROW_P1_UP].pad[0] = t[ROW_P1_DOUBLE].pad[0]; },
     "a gamepad input feeds two rows"},
    {"SameInputOnBothGamepads",
     [](std::span<KeyBinding> t) { t[ROW_TITLE].pad[1] = t[ROW_TITLE].pad[0]; }, nullptr},
    {"ButtonOutOfBounds",
     [](std::span<KeyBinding> t) {
         // Buttons count from 0, so PAD_BUTTONS itself is the first number out of bounds.
         t[ROW_P1_UP].pad[0] = {PadInputKind::button, PAD_BUTTONS, 0};
     },
     "a gamepad input is out of bounds"},
    {"HatOfTwoDirections",
     [](std::span<KeyBinding> t) {
         // SDL's hat directions are single bits, and 3 is 1 | 2, up and right together; a row
         // takes exactly one direction.
         t[ROW_P1_UP].pad[0] = {PadInputKind::hat, 0, 3};
     },
     "a gamepad input is out of bounds"},
    {"AxisWithoutDirection",
     [](std::span<KeyBinding> t) {
         // An axis input needs a sign, as -1 for the minus side; 0 would not say which way to
         // push.
         t[ROW_P1_UP].pad[0] = {PadInputKind::axis, 1, 0};
     },
     "a gamepad input is out of bounds"},
};

class BindingFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(BindingFault, IsFoundAtRunTime) {
    std::array<KeyBinding, KEY_BINDING_ROWS> table{};
    std::copy(default_key_bindings().begin(), default_key_bindings().end(), table.begin());
    GetParam().change(table);
    const char* fault = key_binding_fault(table);
    // The message streams fault only when the check fails, and then it isn't null.
    if (GetParam().fault == nullptr) {
        EXPECT_EQ(fault, nullptr) << fault;
    } else {
        ASSERT_NE(fault, nullptr);
        // Compares the characters, as equal literals need not share an address.
        EXPECT_STREQ(fault, GetParam().fault);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, BindingFault, ::testing::ValuesIn(FAULTS), case_names::by_name);

// An installed table's keys feed their rows; its default's keys, freed, enter unrouted.
TEST(InstalledBindings, FeedTheEventPump) {
    std::array<KeyBinding, KEY_BINDING_ROWS> table{};
    std::copy(default_key_bindings().begin(), default_key_bindings().end(), table.begin());
    // Moving up to i frees the arrow key, while the title row gains Escape, 27, beside its first
    // key.
    table[ROW_P1_UP].physical_key = 'i';
    table[ROW_TITLE].second_key = 27;
    // Replaces the table that game_key_for_physical reads from here on, for the tests that run
    // later as well.
    install_key_bindings(table);
    EXPECT_EQ(game_key_for_physical('i'), KEY_UP);
    // The arrow now feeds no row, but it is still the game key of player 1's up. Passing it
    // through unchanged would move the snake by a key the table no longer binds, so it enters as
    // KEY_UNKNOWN.
    EXPECT_EQ(game_key_for_physical(KEY_UP), KEY_UNKNOWN);
    EXPECT_EQ(game_key_for_physical(27), KEY_F10);
    // A second key adds to the first and doesn't replace it.
    EXPECT_EQ(game_key_for_physical(KEY_F10), KEY_F10);
    // Puts the default back for later tests. The checks after it show that nothing of the other
    // table stays: i and 27 feed no row now and, being no row's game key, pass unchanged.
    install_key_bindings(default_key_bindings());
    EXPECT_EQ(game_key_for_physical(KEY_UP), KEY_UP);
    EXPECT_EQ(game_key_for_physical('i'), 'i');
    EXPECT_EQ(game_key_for_physical(27), 27);
}

}  // namespace
