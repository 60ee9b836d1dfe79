// A record file read whole for its replay (record_file.cpp, with the record files' other uses).
#pragma once

#include <memory>

// Reads the record at path whole: a regular file of at most RECORD_MAX_BYTES, also while it
// grows, opened without waiting (a FIFO is refused). Its bytes, length of them; null after
// saying on standard error why the file cannot be read or is no record. The replay is the
// flow's (flow/replay.h).
std::unique_ptr<char[]> read_record(const char* path, long& length);
