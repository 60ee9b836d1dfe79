// Recorded games: the record's lines as a grammar table, the recorder that writes them
// through a sink, and the replay of a record read whole.
#include "rules/record.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>

#include "rules/keys.h"
#include "rules/state.h"
#include "rules/text_fields.h"
#include "version.h"

namespace {

constexpr const char* FORMAT_NAME = "snake-record";
constexpr const char* PROGRAM_WORD = "program";
constexpr int LINE_LIMIT = 64;  // longer lines are damaged

// --- The event lines -----------------------------------------------------------------------

constexpr TextField CALL{FieldKind::number, "CALL", "the call number", 1, RECORD_MAX_CALL};
constexpr TextField CODE{.kind = FieldKind::number,
                         .name = "CODE",
                         .what = "the key code",
                         .min = 0,
                         .max = KEY_CODE_LIMIT - 1,
                         .missing = FieldFault::shape};
constexpr TextField DIGEST{.kind = FieldKind::digest,
                           .name = "DIGEST",
                           .what = "",
                           .fault = FieldFault::shape,
                           .missing = FieldFault::shape};

// What one line of a record says: the index of its form in the grammar of its version.
enum class LineKind { key, call, close, leave };

constexpr const char* DAMAGED = "damaged line: ";
// Version 1 marks carry no digest and know no leave line.
constexpr LineForm VERSION_1_LINES[] = {
    {"key", DAMAGED, {&CALL, &CODE}},
    {"call", DAMAGED, {&CALL}},
    {"close", DAMAGED, {&CALL}},
};
constexpr LineForm LINES[] = {
    {"key", DAMAGED, {&CALL, &CODE}},
    {"call", DAMAGED, {&CALL, &DIGEST}},
    {"close", DAMAGED, {&CALL}},
    {"leave", DAMAGED, {&CALL}},
};
// A line of no known word, or a word without its space, lists the shapes of every line.
constexpr TextGrammar VERSION_1_GRAMMAR = {
    .forms = VERSION_1_LINES,
    .form_count = static_cast<int>(std::size(VERSION_1_LINES)),
    .unknown = DAMAGED,
    .list_shapes = true,
    .no_fields = nullptr,
    .trailing = "damaged line: unexpected text at its end"};
constexpr TextGrammar GRAMMAR = {.forms = LINES,
                                 .form_count = static_cast<int>(std::size(LINES)),
                                 .unknown = DAMAGED,
                                 .list_shapes = true,
                                 .no_fields = nullptr,
                                 .trailing = "damaged line: unexpected text at its end"};

// Writes the line of kind of the current format with values into out, as long as its lines can
// be.
void format_record_line(LineKind kind, std::initializer_list<FieldValue> values,
                        char (&out)[LINE_LIMIT]) {
    format_text_line(LINES[static_cast<int>(kind)], values.begin(), out, sizeof out);
}

// --- Recording -----------------------------------------------------------------------------

record_sink sink{};
bool recorder_on = false;       // from start_recorder to stop_recorder
unsigned long record_base = 0;  // process_event_calls when recording began
int recorded_keys = 0;

// Says why the record can take no more and stops recording; the game plays on.
void stop_recording_because(const char* why) {
    sink.stop(why);
}

// Appends one or more whole lines through the sink.
void write_record_line(const char* line) {
    sink.append(line);
}

// The call number as the record counts it, or 0 when it is past what a record can hold.
unsigned long recorded_call(unsigned long call) {
    const unsigned long n = call - record_base;
    if (n > RECORD_MAX_CALL) {
        stop_recording_because("the run is longer than a record can hold");
        return 0;
    }
    return n;
}

// Writes the mark of call when it is due, with digest, the state's at the start of the call.
void write_mark_if_due(unsigned long call, std::uint64_t digest) {
    const unsigned long n = recorded_call(call);
    if (n != 0 && n % RECORD_MARK_CALLS == 0) {
        char line[LINE_LIMIT];
        format_record_line(LineKind::call, {{.number = n}, {.digest = digest}}, line);
        write_record_line(line);
    }
}

// Marks every RECORD_MARK_CALLS calls with the state digest at the start of the call, so that a
// record cut short still shows how far it went and a replay can tell where it went out of step.
int record_call_started(unsigned long call) {
    write_mark_if_due(call, game_state_digest());
    return RUN_GOES_ON;
}

// Appends key k, taken in by call. A code outside SDL 1.2's range is written as KEY_UNKNOWN,
// which is routed and dropped the same way, so that the record stays one a replay accepts.
void record_key(unsigned long call, int k) {
    const unsigned long n = recorded_call(call);
    if (n == 0) {
        return;
    }
    if (recorded_keys == RECORD_MAX_KEYS) {
        stop_recording_because("the record holds as many keys as it can");
        return;
    }
    ++recorded_keys;
    const int code = k >= 0 && k < KEY_CODE_LIMIT ? k : KEY_UNKNOWN;
    char line[LINE_LIMIT];
    format_record_line(LineKind::key, {{.number = n}, {.number = static_cast<unsigned long>(code)}},
                       line);
    write_record_line(line);
}

// Appends the last line of the record, a close or a leave of call, and stops recording.
void record_last_line(unsigned long call, LineKind kind) {
    const unsigned long n = recorded_call(call);
    if (n == 0) {
        return;
    }
    char line[LINE_LIMIT];
    format_record_line(kind, {{.number = n}}, line);
    if (sink.append(line)) {
        sink.stop(nullptr);
    }
}

// Appends the window close of call, the last line of the record.
void record_close(unsigned long call) {
    record_last_line(call, LineKind::close);
}

// The recorder watches whatever the key source is.
constexpr key_ops RECORDER = {record_call_started, record_key, record_close, false};

// --- Replay --------------------------------------------------------------------------------

struct RecordedKey {
    std::uint32_t call;
    std::uint16_t code;
};

// A mark of a version 2 record: the state digest at the start of its call.
struct RecordedMark {
    std::uint32_t call;
    std::uint64_t digest;
};
// Every line takes at least this many bytes: a key ("key 1 0") and a mark ("call 1 " and the
// digest) with their newlines, so that a record's length bounds the tables that hold its lines.
constexpr std::size_t SHORTEST_KEY_LINE = 8;
constexpr std::size_t SHORTEST_MARK_LINE = 7 + DIGEST_DIGITS + 1;

// The record being played, read whole before the game starts; its tables are sized from the
// record's length when it is read.
int replay_version = 0;
char replay_program[LINE_LIMIT + 2];  // the version of the program that made it
std::unique_ptr<RecordedKey[]> replay_keys;
int replay_key_slots = 0;
int replay_key_count = 0;
int replay_cursor = 0;
std::unique_ptr<RecordedMark[]> replay_marks;
int replay_mark_slots = 0;
int replay_mark_count = 0;
int replay_mark_cursor = 0;
unsigned long replay_last_call = 0;  // the last call the record names
bool replay_has_close = false;       // the record ends with its close or its leave line
bool replay_left = false;            // with its leave line: a network game ended there
unsigned long replay_base = 0;

}  // namespace

ReplayFinding replay_call(unsigned long call, unsigned long& at) {
    const unsigned long n = call - replay_base;
    at = n;
    bool digest_taken = false;  // the digest of this call's state, once for all its marks
    std::uint64_t digest = 0;
    for (; replay_mark_cursor < replay_mark_count && replay_marks[replay_mark_cursor].call <= n;
         ++replay_mark_cursor) {
        const RecordedMark& mark = replay_marks[replay_mark_cursor];
        if (mark.call != n) {
            continue;
        }
        if (!digest_taken) {
            digest = game_state_digest();
            digest_taken = true;
        }
        if (mark.digest != digest) {
            return ReplayFinding::out_of_step;
        }
    }
    if (!replay_has_close && n >= replay_last_call) {
        return ReplayFinding::ended_early;
    }
    while (replay_cursor < replay_key_count && replay_keys[replay_cursor].call == n) {
        take_key(call, replay_keys[replay_cursor].code);
        ++replay_cursor;
    }
    if (replay_has_close && n == replay_last_call) {
        return replay_left ? ReplayFinding::network_game_ended : ReplayFinding::closed;
    }
    return ReplayFinding::goes_on;
}

const char* replay_recorded_by() {
    return replay_program;
}

namespace {

// What one line of a record says.
struct RecordLine {
    LineKind kind;
    unsigned long call;
    int code;
    std::uint64_t digest;  // of a mark in a version 2 record
};

// What parse_event_line said of the line it was given last.
FaultText why_text;

// Parses one event line of a record of version, its newline already removed; returns the
// problem, or null.
const char* parse_event_line(const char* p, int version, RecordLine& line) {
    ParsedLine parsed;
    if (const char* why = parse_text_line(version >= 2 ? GRAMMAR : VERSION_1_GRAMMAR, p,
                                          std::strlen(p), parsed, why_text);
        why != nullptr) {
        return why;
    }
    line.kind = static_cast<LineKind>(parsed.form);
    line.call = parsed.values[0].number;
    line.code = line.kind == LineKind::key ? static_cast<int>(parsed.values[1].number) : 0;
    line.digest = line.kind == LineKind::call ? parsed.values[1].digest : 0;
    return nullptr;
}

// What read_line found.
enum class LineRead {
    line,     // a line, ended by its newline
    end,      // the end of the record
    unended,  // the last line of the record, without its newline
    damaged,  // a line too long or holding a NUL byte
};

// The record's text, read line by line.
struct RecordText {
    const char* p;
    const char* end;
};

// Reads the next line of in into line without its newline.
LineRead read_line(RecordText& in, char (&line)[LINE_LIMIT + 2]) {
    int n = 0;
    for (;;) {
        line[n] = '\0';
        if (in.p == in.end) {
            return n == 0 ? LineRead::end : LineRead::unended;
        }
        const char c = *in.p++;
        if (c == '\n') {
            return LineRead::line;
        }
        if (c == '\0' || n == LINE_LIMIT) {
            return LineRead::damaged;
        }
        line[n++] = c;
    }
}

// True when text (a line without its newline) is the start of a valid event line of a record of
// version: the record was cut short while that line was written. Completing a number ("0",
// " 0") or a mark's digest (zeros) only extends text, so a completion that parses proves it.
bool starts_event_line(const char* text, int version) {
    // The words of every version's lines, each with its space.
    const size_t n = std::strlen(text);
    for (const LineForm& form : LINES) {
        char word[LINE_LIMIT];
        snprintf(word, sizeof word, "%s ", form.word);
        if (std::strncmp(text, word, n) == 0) {
            return true;
        }
    }
    char completed[LINE_LIMIT + DIGEST_DIGITS + 4];
    RecordLine line{};
    for (const char* ending : {"", "0", " 0", " "}) {
        int length = snprintf(completed, sizeof completed, "%s%s", text, ending);
        if (parse_event_line(completed, version, line) == nullptr) {
            return true;
        }
        // A mark's digest cut short or not begun yet: fill it up with zeros.
        const char* space = std::strrchr(completed, ' ');
        if (space == nullptr) {
            continue;
        }
        for (int digits = length - static_cast<int>(space - completed) - 1; digits < DIGEST_DIGITS;
             ++digits) {
            completed[length++] = '0';
        }
        completed[length] = '\0';
        if (parse_event_line(completed, version, line) == nullptr) {
            return true;
        }
    }
    return false;
}

// Notes in found why the record cannot be played, and on which line; returns false.
bool refuse(ReplayLoad& found, long line_number, const char* why) {
    found.fault_line = line_number;
    snprintf(found.fault, sizeof found.fault, "%s", why);
    return false;
}

// Checks the two header lines; false after reporting a record that is not of this format.
bool read_header(RecordText& in, ReplayLoad& found) {
    char line[LINE_LIMIT + 2];
    const LineRead first = read_line(in, line);
    const size_t name_length = std::strlen(FORMAT_NAME);
    if (first != LineRead::line || std::strncmp(line, FORMAT_NAME, name_length) != 0 ||
        line[name_length] != ' ') {
        return refuse(found, 1, "not a snake record");
    }
    const char* p = line + name_length + 1;
    unsigned long version = 0;
    if (!read_decimal(p, p + std::strlen(p), RECORD_MAX_CALL, version) || *p != '\0') {
        return refuse(found, 1, "damaged line: 'snake-record VERSION' was expected");
    }
    if (version < RECORD_OLDEST_FORMAT_VERSION || version > RECORD_FORMAT_VERSION) {
        char why[128];
        snprintf(why, sizeof why, "record format version %lu; this program reads versions %d to %d",
                 version, RECORD_OLDEST_FORMAT_VERSION, RECORD_FORMAT_VERSION);
        return refuse(found, 1, why);
    }
    replay_version = static_cast<int>(version);
    const size_t word = std::strlen(PROGRAM_WORD);
    const char* const program = line + word + 1;
    if (read_line(in, line) != LineRead::line || std::strncmp(line, PROGRAM_WORD, word) != 0 ||
        line[word] != ' ' || !is_version_text(program, std::strlen(program))) {
        return refuse(found, 2, "damaged line: 'program VERSION' was expected");
    }
    snprintf(replay_program, sizeof replay_program, "%s", program);
    found.header_read = true;
    return true;
}

// Reads the events after the header into the replay tables; false after reporting a fault.
bool read_events(RecordText& in, ReplayLoad& found) {
    char text[LINE_LIMIT + 2];
    long line_number = 2;
    for (;;) {
        const LineRead got = read_line(in, text);
        if (got == LineRead::end) {
            break;
        }
        ++line_number;
        if (got == LineRead::unended && starts_event_line(text, replay_version) &&
            !replay_has_close) {
            found.cut_short_line = line_number;
            break;
        }
        if (got != LineRead::line) {
            return refuse(found, line_number, "damaged line: too long or not ended by a newline");
        }
        if (replay_has_close) {
            return refuse(found, line_number, "damaged record: a line follows the close");
        }
        RecordLine line{};
        if (const char* why = parse_event_line(text, replay_version, line); why != nullptr) {
            return refuse(found, line_number, why);
        }
        if (line.call < replay_last_call) {
            return refuse(found, line_number, "damaged record: the call number goes back");
        }
        replay_last_call = line.call;
        if (line.kind == LineKind::close || line.kind == LineKind::leave) {
            replay_has_close = true;
            replay_left = line.kind == LineKind::leave;
        } else if (line.kind == LineKind::key) {
            if (replay_key_count == replay_key_slots) {
                return refuse(found, line_number, "the record holds more keys than a record can");
            }
            replay_keys[replay_key_count++] = {static_cast<std::uint32_t>(line.call),
                                               static_cast<std::uint16_t>(line.code)};
        } else if (replay_version >= 2) {
            if (replay_mark_count == replay_mark_slots) {
                return refuse(found, line_number, "the record holds more marks than a record can");
            }
            replay_marks[replay_mark_count++] = {static_cast<std::uint32_t>(line.call),
                                                 line.digest};
        }
    }
    return true;
}

}  // namespace

bool start_recorder(const record_sink& to) {
    sink = to;
    record_base = process_event_calls;
    recorded_keys = 0;
    char header[LINE_LIMIT + VERSION_TEXT_LIMIT];
    snprintf(header, sizeof header, "%s %d\n%s %s\n", FORMAT_NAME, RECORD_FORMAT_VERSION,
             PROGRAM_WORD, SNAKE_VERSION);
    if (!sink.append(header)) {
        return false;
    }
    key_observer = &RECORDER;
    recorder_on = true;
    return true;
}

void stop_recorder() {
    key_observer = nullptr;
    recorder_on = false;
}

void record_leave(unsigned long call) {
    record_last_line(call, LineKind::leave);
}

bool load_replay(const char* text, std::size_t length, ReplayLoad& found) {
    found = {};
    RecordText in{text, text + length};
    // The only allocation of a replay, before the game starts.
    const std::size_t key_slots = length / SHORTEST_KEY_LINE;
    replay_key_slots = key_slots < RECORD_MAX_KEYS ? static_cast<int>(key_slots) : RECORD_MAX_KEYS;
    replay_keys =
        std::make_unique_for_overwrite<RecordedKey[]>(static_cast<std::size_t>(replay_key_slots));
    replay_mark_slots = static_cast<int>(length / SHORTEST_MARK_LINE);
    replay_marks =
        std::make_unique_for_overwrite<RecordedMark[]>(static_cast<std::size_t>(replay_mark_slots));
    replay_key_count = 0;
    replay_cursor = 0;
    replay_mark_count = 0;
    replay_mark_cursor = 0;
    replay_last_call = 0;
    replay_has_close = false;
    replay_left = false;
    if (!read_header(in, found) || !read_events(in, found)) {
        return false;
    }
    replay_base = process_event_calls;
    return true;
}

void record_confirmed_calls_only() {
    if (key_observer == &RECORDER) {
        key_observer = nullptr;
    }
}

void record_confirmed_call(unsigned long call, std::uint64_t start_digest, const int* keys,
                           int count) {
    if (!recorder_on) {
        return;
    }
    write_mark_if_due(call, start_digest);
    for (int k = 0; k < count && recorder_on; ++k) {
        record_key(call, keys[k]);
    }
}

void record_network_close(unsigned long call) {
    if (recorder_on) {
        record_close(call);
    }
}
