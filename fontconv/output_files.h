// Replacing the converter's output files as a whole, or not at all.
#pragma once

#include <cstddef>

// One file to write: its name and its complete content.
struct output_file {
    const char* name;
    const char* bytes;
    std::size_t size;
};

// Writes each output to a temporary file beside it, then renames the temporaries over the names,
// in order. On a failure prints "fontconv: <name>: <reason>" to standard error, removes every
// temporary and returns false; no output has been touched unless a rename itself fails after an
// earlier one succeeded.
bool replace_outputs(const output_file* outputs, int count);
