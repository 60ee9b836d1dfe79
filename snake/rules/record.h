// Recorded games: writing every key a run takes in to a record, and playing a record back
// exactly.
#pragma once

#include <cstdint>

#include "frame_rate.h"

// The record is text, one item a line:
//   snake-record 2        format name and version
//   program VERSION       the version of the program that made it
//   key CALL CODE         key code CODE taken in by process_event call CALL (1 = the first)
//   call CALL DIGEST      the run reached call CALL (written every RECORD_MARK_CALLS calls), with
//                         game_state_digest at its start as 16 lower-case hexadecimal digits
//   close CALL            the window was closed in call CALL; the last line of a whole record
//   leave CALL            the network game ended in call CALL; the last line of its record
// Call numbers never decrease from one line to the next. A record without its close line (the
// recorded run was killed, or the recorder had to stop) replays up to the call of its last line;
// so does one whose last line lacks its newline but starts a valid line (the run stopped while
// writing it), up to the line before.
// A replay stops with status 2 at the first mark whose digest differs from the game's. Records
// of version 1 have marks without digests ("call CALL") and play unchecked.
inline constexpr int RECORD_FORMAT_VERSION = 2;
inline constexpr int RECORD_OLDEST_FORMAT_VERSION = 1;
inline constexpr unsigned long RECORD_MARK_CALLS = FRAMES_PER_SECOND;  // a mark a second

// Bounds a record must keep; the recorder stops, saying so on standard error, rather than
// write past them, and so it does when a write fails, after cutting off any line written in
// part. The game plays on either way. A replay reads no more than RECORD_MAX_BYTES of a file.
inline constexpr unsigned long RECORD_MAX_CALL = 4294967295UL;
inline constexpr int RECORD_MAX_KEYS = 1 << 18;
inline constexpr long RECORD_MAX_BYTES = 64L << 20;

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

// A network game's record: the recorder is fed confirmed calls only, not every call the game
// runs (a call may run again after a correction). Stops watching the calls and keys the game
// takes in; what it is fed below is written instead.
void record_confirmed_calls_only();

// Appends confirmed call: its mark when one is due, with start_digest, the digest of the state
// at the call's start, and its keys (count of them, in order).
void record_confirmed_call(unsigned long call, std::uint64_t start_digest, const int* keys,
                           int count);

// Ends the record of a network game whose window was closed in call with its close line.
void record_network_close(unsigned long call);

// Closes the record and stops recording.
void end_recording();

// Reads and checks the record at path, then installs it as the key source in place of the
// real keys: at its close the program ends with status 1, as the recorded run did. On a record
// that cannot be played says why on standard error, naming the file and line, and returns
// false. A record of another program version plays, with a warning, until a mark shows it out
// of step.
bool begin_replay(const char* path);
