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

// What reading a record for its replay found: why it cannot be played (fault, with its line, 0
// for none), and what the flow tells of one that plays.
struct ReplayLoad {
    long fault_line = 0;
    char fault[160] = {};
    bool header_read = false;  // the two header lines are right: replay_recorded_by is set
    long cut_short_line = 0;   // the line the record is cut short in; 0 when it is whole
};

// Checks the record of length bytes at text and makes it the replay that replay_call plays,
// from the next process_event call on. False, with why in found, for a record that cannot be
// played. The messages and the key source are the flow's (flow/replay.h).
bool load_replay(const char* text, std::size_t length, ReplayLoad& found);

// The program version that made the replay's record.
const char* replay_recorded_by();

// What the replay found at the start of a call.
enum class ReplayFinding : unsigned char {
    goes_on,             // the call's recorded keys are taken in; the replay goes on
    out_of_step,         // a mark's digest differs from the game's: the record is of no use here
    ended_early,         // a record without its close ends here: only the calls before are whole
    closed,              // the record's close: the recorded run ended here
    network_game_ended,  // the record's leave line: the network game ended here
};

// The replay's part of process_event call: checks the marks of call against the game's state,
// then takes the recorded keys of call into the queues. Sets at to the call's number in the
// record.
ReplayFinding replay_call(unsigned long call, unsigned long& at);
