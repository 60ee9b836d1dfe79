// Keys named for the screen.
#include "screens/screen_key_names.h"

#include <cstdio>

#include "rules/key_codes.h"

namespace {

struct KeyName {
    int sym;
    const char* name;  // "" for a key the screen names by its number
};

// The name of every key symbol on the screen, in the order of the symbols.
constexpr KeyName SCREEN_NAMES[] = {
#define SDL12_KEY(number, IDENT, sdl_name, other_name, screen_name, ...) {number, screen_name},
#include "rules/sdl12_keys.def"
};

}  // namespace

void key_screen_name(int sym, char* out, std::size_t size) {
    for (const KeyName& key : SCREEN_NAMES) {
        if (key.sym == sym && key.name[0] != '\0') {
            snprintf(out, size, "%s", key.name);
            return;
        }
    }
    snprintf(out, size, "KEY %d", sym);
}
