// The SDL 1.2 names of the key symbols, as SDL_GetKeyName gives them, and their reading back.
#include "rules/key_names.h"

#include <cctype>
#include <initializer_list>

namespace {

struct KeyName {
    int sym;
    const char* name;        // SDL 1.2's name; "" for a symbol it calls "unknown key"
    const char* other_name;  // another name a player may write, or ""
    const char* label;       // the manual's and the page's name, or ""
};

// SDL 1.2's name of every key symbol, in the order of the symbols.
constexpr KeyName KEY_NAMES[] = {
#define SDL12_KEY(number, IDENT, sdl_name, other_name, screen_name, label, ...) \
    {number, sdl_name, other_name, label},
#include "rules/sdl12_keys.def"
};

constexpr bool symbols_ascend_within_range() {
    int previous = -1;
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

// The row of symbol sym, or nullptr for a number that is no symbol.
const KeyName* row_of(int sym) {
    for (const KeyName& row : KEY_NAMES) {
        if (row.sym == sym) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

const char* key_name(int sym) {
    const KeyName* row = row_of(sym);
    return row != nullptr && row->name[0] != '\0' ? row->name : nullptr;
}

const char* key_label(int sym) {
    const KeyName* row = row_of(sym);
    return row != nullptr ? row->label : "";
}

int key_for_name(std::string_view text) {
    // SDL's names first, then the others: no other name is one of SDL's.
    for (const bool other : {false, true}) {
        for (const KeyName& row : KEY_NAMES) {
            const char* name = other ? row.other_name : row.name;
            if (name[0] != '\0' && same_name(text, name)) {
                return row.sym;
            }
        }
    }
    return latin1_key(text);
}
