// Replacing the converter's output files as a whole, or not at all.
#pragma once

#include <cstddef>

// One file to write: its name and its complete content.
struct output_file {
    const char* name;
    const char* bytes;
    std::size_t size;
};

// Writes each output to a temporary file beside it, then puts the temporaries in place of the
// names, in order, keeping each older version until all are in place. On a failure prints
// "fontconv: <name>: <reason>" to standard error, puts back what was already replaced (removes
// what did not exist), removes every temporary and returns false: every output is as it was.
bool replace_outputs(const output_file* outputs, int count);

// The call that moves a file over another: renameat2 in the working folder, flags 0 or
// RENAME_EXCHANGE. Every move that replace_outputs makes goes through it, so that tests can
// refuse a chosen one as the system would.
extern int (*output_rename)(const char* from, const char* to, unsigned flags);
