// The players' key file: lines such as "player1 up = up" or "player2 longer = button 1" that
// change which key or gamepad input feeds each row of the binding table, read once at start-up:
// their grammar, the parser of a file's text and the printer. The file itself is read on the
// platform side (platform/key_file_load.h).
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "rules/key_bindings.h"

// The most a key file may hold (it has a few dozen short lines; anything far larger is not one);
// the platform's reader refuses a larger file (platform/key_file_load.h).
inline constexpr std::size_t KEY_FILE_MAX_BYTES = 65536;

// Why a key file is refused, and on which line (1 for the first).
struct KeyFileFault {
    int line = 0;
    std::string reason;
};

// Reads the key file text over table, which holds the default bindings on entry: each line
// replaces its row's key or gamepad input (a shared row's line sets its second key), and keys
// for which program_key is true cannot be bound. Returns true with table changed, or false with
// fault set, table then undefined: for a line that does not parse, an unknown action or key
// name, a program key, a row set twice, or a key or input that ends up on two rows.
bool read_key_file(std::string_view text, bool (*program_key)(int key), std::span<KeyBinding> table,
                   KeyFileFault& fault);

// A gamepad input as a key file writes it: "button 7", "hat up", "hat 1 left", "axis 0-".
std::string pad_input_name(const PadInput& input);

// table in the key file's form, one line per key and gamepad input, with comments; reading it
// back over the default gives table again.
std::string key_file_text(std::span<const KeyBinding> table);
