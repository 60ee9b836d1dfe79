// Recorded games: writing every key a run takes in to a record, and playing a record back
// exactly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rules/frame_rate.h"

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
// The files themselves are record_file.h's, on the platform side.
inline constexpr unsigned long RECORD_MAX_CALL = 4294967295UL;
inline constexpr int RECORD_MAX_KEYS = 1 << 18;
inline constexpr long RECORD_MAX_BYTES = 64L << 20;

// Where the recorder's lines go (the record's file, on the platform side).
struct record_sink {
    // Appends one or more whole lines; false when the record can take no more, in which case
    // the sink has stopped the recording.
    bool (*append)(const char* lines);
    // Stops the recording, saying on standard error why the record can take no more; with a
    // null why the record is whole and nothing is said.
    void (*stop)(const char* why);
};

// Writes the record's header into sink and, when that works, watches every process_event call
// from now on as the key observer, appending every key taken in, a mark every RECORD_MARK_CALLS
// calls and the window close. False when the header could not be written.
bool start_recorder(const record_sink& sink);

// Stops watching the calls; the sink is no longer written.
void stop_recorder();

// Appends the leave line of a network game that ended in call, and stops the recording.
void record_leave(unsigned long call);

// A network game's record: the recorder is fed confirmed calls only, not every call the game
// runs (a call may run again after a correction). Stops watching the calls and keys the game
// takes in; what it is fed below is written instead.
void record_confirmed_calls_only();

// Appends confirmed call: its mark when one is due, with start_digest, the digest of the state
// at the call's start, and its keys (count of them, in order). Nothing while no record is made.
void record_confirmed_call(unsigned long call, std::uint64_t start_digest, const int* keys,
                           int count);

// Appends the close line of a network game whose window was closed in call, and stops the
// recording. Nothing while no record is made.
void record_network_close(unsigned long call);

// Checks the record of length bytes at text, read from path (which the messages name), and
// installs it as the key source in place of the real keys: at its close the program ends with
// status 1, as the recorded run did. On a record that cannot be played says why on standard
// error, naming the file and line, and returns false.
bool load_replay(const char* text, std::size_t length, const char* path);
