// What both programs need from the system before anything else, and output they write alike:
// standard descriptors that are surely open, write failures instead of a kill at the file-size
// limit, whole writes to a descriptor, and the answers to --help and --version.
#pragma once

#include <cstddef>

// Opens each of descriptors 0, 1 and 2 that is closed on /dev/null, so that no file opened later
// takes its number and receives what is meant for a standard stream, and ignores SIGXFSZ, so that
// a write past the file-size limit fails (EFBIG) and the program's own error paths run. Call it
// first in main. Remembers whether standard output was closed.
void prepare_process();

// Writes text to standard output and flushes it, as the answer to option (--help, --version) of
// program. Returns 0, or 1 after saying why on standard error when standard output cannot be
// written or was closed when the program started.
int write_answer(const char* program, const char* option, const char* text);

// Writes all size bytes to descriptor fd, again after an interrupted or partial write; false,
// with errno set, when a write fails or writes nothing.
bool write_all(int fd, const char* bytes, std::size_t size);
