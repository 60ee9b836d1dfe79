// The files of recorded games: a record created and written line by line, and a record read
// whole before its replay.
#pragma once

// Creates the record at path (never over an existing file) and writes its header; from now on
// every key and the window close are appended. On failure says why on standard error and
// returns false, leaving no file. When the program ends before its next process_event call, the
// record is removed again: a run without a frame leaves no record.
bool begin_recording(const char* path);

// False, after saying so on standard error, when path exists already and so cannot become a
// record; begin_recording checks again when it creates the file.
bool record_can_begin(const char* path);

// Ends the record of a network game that ended in call with its leave line; a replay ends at
// that call with status 1 and a note. Nothing when no record is being written.
void record_network_end(unsigned long call);

// Closes the record and stops recording.
void end_recording();

// The record read for a replay: record_read.h.
