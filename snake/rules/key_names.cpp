// The SDL 1.2 names of the key symbols, as SDL_GetKeyName gives them, and their reading back.
#include "rules/key_names.h"

#include <cctype>
#include <initializer_list>
#include <span>

namespace {

struct KeyName {
    int sym;
    const char* name;
};

// SDL 1.2's name of every key symbol that has one, in the order of the symbols. The symbols left
// out are those SDL calls "unknown key". The semicolon is ";" as classic SDL 1.2 names it;
// sdl12-compat answers ");", which is read too.
constexpr KeyName KEY_NAMES[] = {
    {8, "backspace"},
    {9, "tab"},
    {12, "clear"},
    {13, "return"},
    {19, "pause"},
    {27, "escape"},
    {32, "space"},
    {33, "!"},
    {34, "\""},
    {35, "#"},
    {36, "$"},
    {38, "&"},
    {39, "'"},
    {40, "("},
    {41, ")"},
    {42, "*"},
    {43, "+"},
    {44, ","},
    {45, "-"},
    {46, "."},
    {47, "/"},
    {48, "0"},
    {49, "1"},
    {50, "2"},
    {51, "3"},
    {52, "4"},
    {53, "5"},
    {54, "6"},
    {55, "7"},
    {56, "8"},
    {57, "9"},
    {58, ":"},
    {59, ";"},
    {60, "<"},
    {61, "="},
    {62, ">"},
    {63, "?"},
    {64, "@"},
    {91, "["},
    {92, "\\"},
    {93, "]"},
    {94, "^"},
    {95, "_"},
    {96, "`"},
    {97, "a"},
    {98, "b"},
    {99, "c"},
    {100, "d"},
    {101, "e"},
    {102, "f"},
    {103, "g"},
    {104, "h"},
    {105, "i"},
    {106, "j"},
    {107, "k"},
    {108, "l"},
    {109, "m"},
    {110, "n"},
    {111, "o"},
    {112, "p"},
    {113, "q"},
    {114, "r"},
    {115, "s"},
    {116, "t"},
    {117, "u"},
    {118, "v"},
    {119, "w"},
    {120, "x"},
    {121, "y"},
    {122, "z"},
    {127, "delete"},
    {160, "world 0"},
    {161, "world 1"},
    {162, "world 2"},
    {163, "world 3"},
    {164, "world 4"},
    {165, "world 5"},
    {166, "world 6"},
    {167, "world 7"},
    {168, "world 8"},
    {169, "world 9"},
    {170, "world 10"},
    {171, "world 11"},
    {172, "world 12"},
    {173, "world 13"},
    {174, "world 14"},
    {175, "world 15"},
    {176, "world 16"},
    {177, "world 17"},
    {178, "world 18"},
    {179, "world 19"},
    {180, "world 20"},
    {181, "world 21"},
    {182, "world 22"},
    {183, "world 23"},
    {184, "world 24"},
    {185, "world 25"},
    {186, "world 26"},
    {187, "world 27"},
    {188, "world 28"},
    {189, "world 29"},
    {190, "world 30"},
    {191, "world 31"},
    {192, "world 32"},
    {193, "world 33"},
    {194, "world 34"},
    {195, "world 35"},
    {196, "world 36"},
    {197, "world 37"},
    {198, "world 38"},
    {199, "world 39"},
    {200, "world 40"},
    {201, "world 41"},
    {202, "world 42"},
    {203, "world 43"},
    {204, "world 44"},
    {205, "world 45"},
    {206, "world 46"},
    {207, "world 47"},
    {208, "world 48"},
    {209, "world 49"},
    {210, "world 50"},
    {211, "world 51"},
    {212, "world 52"},
    {213, "world 53"},
    {214, "world 54"},
    {215, "world 55"},
    {216, "world 56"},
    {217, "world 57"},
    {218, "world 58"},
    {219, "world 59"},
    {220, "world 60"},
    {221, "world 61"},
    {222, "world 62"},
    {223, "world 63"},
    {224, "world 64"},
    {225, "world 65"},
    {226, "world 66"},
    {227, "world 67"},
    {228, "world 68"},
    {229, "world 69"},
    {230, "world 70"},
    {231, "world 71"},
    {232, "world 72"},
    {233, "world 73"},
    {234, "world 74"},
    {235, "world 75"},
    {236, "world 76"},
    {237, "world 77"},
    {238, "world 78"},
    {239, "world 79"},
    {240, "world 80"},
    {241, "world 81"},
    {242, "world 82"},
    {243, "world 83"},
    {244, "world 84"},
    {245, "world 85"},
    {246, "world 86"},
    {247, "world 87"},
    {248, "world 88"},
    {249, "world 89"},
    {250, "world 90"},
    {251, "world 91"},
    {252, "world 92"},
    {253, "world 93"},
    {254, "world 94"},
    {255, "world 95"},
    {256, "[0]"},
    {257, "[1]"},
    {258, "[2]"},
    {259, "[3]"},
    {260, "[4]"},
    {261, "[5]"},
    {262, "[6]"},
    {263, "[7]"},
    {264, "[8]"},
    {265, "[9]"},
    {266, "[.]"},
    {267, "[/]"},
    {268, "[*]"},
    {269, "[-]"},
    {270, "[+]"},
    {271, "enter"},
    {272, "equals"},
    {273, "up"},
    {274, "down"},
    {275, "right"},
    {276, "left"},
    {277, "insert"},
    {278, "home"},
    {279, "end"},
    {280, "page up"},
    {281, "page down"},
    {282, "f1"},
    {283, "f2"},
    {284, "f3"},
    {285, "f4"},
    {286, "f5"},
    {287, "f6"},
    {288, "f7"},
    {289, "f8"},
    {290, "f9"},
    {291, "f10"},
    {292, "f11"},
    {293, "f12"},
    {294, "f13"},
    {295, "f14"},
    {296, "f15"},
    {300, "numlock"},
    {301, "caps lock"},
    {302, "scroll lock"},
    {303, "right shift"},
    {304, "left shift"},
    {305, "right ctrl"},
    {306, "left ctrl"},
    {307, "right alt"},
    {308, "left alt"},
    {309, "right meta"},
    {310, "left meta"},
    {311, "left super"},
    {312, "right super"},
    {313, "alt gr"},
    {314, "compose"},
    {315, "help"},
    {316, "print screen"},
    {317, "sys req"},
    {318, "break"},
    {319, "menu"},
    {320, "power"},
    {321, "euro"},
    {322, "undo"},
};

// Other names a player may write for a key: the keypad as the keys are labelled.
constexpr KeyName OTHER_NAMES[] = {
    {256, "keypad 0"}, {257, "keypad 1"}, {258, "keypad 2"}, {259, "keypad 3"},
    {260, "keypad 4"}, {261, "keypad 5"}, {262, "keypad 6"}, {263, "keypad 7"},
    {264, "keypad 8"}, {265, "keypad 9"}, {266, "keypad ."}, {267, "keypad /"},
    {268, "keypad *"}, {269, "keypad -"}, {270, "keypad +"}, {271, "keypad enter"},
    {272, "keypad ="}, {59, ");"},
};

constexpr bool symbols_ascend_within_range() {
    int previous = KEY_UNKNOWN;
    for (const KeyName& row : KEY_NAMES) {
        if (row.sym <= previous || row.sym >= KEY_CODE_LIMIT) {
            return false;
        }
        previous = row.sym;
    }
    return true;
}
static_assert(symbols_ascend_within_range(), "one name per key symbol, in order, all SDL 1.2's");

// The first Latin-1 letter and the distance from a capital to its small letter; the multiplication
// sign between them has no small letter.
constexpr unsigned LATIN1_CAPITALS_FIRST = 0xc0;
constexpr unsigned LATIN1_CAPITALS_LAST = 0xde;
constexpr unsigned LATIN1_TIMES = 0xd7;
constexpr unsigned LATIN1_SMALL_OFFSET = 0x20;
constexpr unsigned LATIN1_FIRST = 0xa0;  // world 0

// True when text and name are the same but for the case of ASCII letters.
bool same_name(std::string_view text, const char* name) {
    std::size_t i = 0;
    for (; name[i] != '\0'; ++i) {
        if (i == text.size() || std::tolower(static_cast<unsigned char>(text[i])) !=
                                    static_cast<unsigned char>(name[i])) {
            return false;
        }
    }
    return i == text.size();
}

// The key symbol of text when it is one Latin-1 character from U+00A0 on written in UTF-8 (the
// key's own character, as X11 gives such keys SDL's symbols "world 0" to "world 95"), capitals
// taken as their small letters; KEY_UNKNOWN otherwise.
int latin1_key(std::string_view text) {
    if (text.size() != 2) {
        return KEY_UNKNOWN;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    const auto trail = static_cast<unsigned char>(text[1]);
    if ((lead != 0xc2 && lead != 0xc3) || (trail & 0xc0) != 0x80) {
        return KEY_UNKNOWN;
    }
    unsigned code = ((lead & 0x1fu) << 6) | (trail & 0x3fu);
    if (code < LATIN1_FIRST) {
        return KEY_UNKNOWN;
    }
    if (code >= LATIN1_CAPITALS_FIRST && code <= LATIN1_CAPITALS_LAST && code != LATIN1_TIMES) {
        code += LATIN1_SMALL_OFFSET;
    }
    return static_cast<int>(code);
}

}  // namespace

const char* key_name(int sym) {
    for (const KeyName& row : KEY_NAMES) {
        if (row.sym == sym) {
            return row.name;
        }
    }
    return nullptr;
}

int key_for_name(std::string_view text) {
    for (const auto& table :
         {std::span<const KeyName>(KEY_NAMES), std::span<const KeyName>(OTHER_NAMES)}) {
        for (const KeyName& row : table) {
            if (same_name(text, row.name)) {
                return row.sym;
            }
        }
    }
    return latin1_key(text);
}
