// Recorded games.
#include "record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "keys.h"
#include "program_io.h"
#include "state.h"
#include "text_fields.h"
#include "version.h"

namespace {

constexpr const char* FORMAT_NAME = "snake-record";
static_assert(KEY_CODE_LIMIT == 323, "the messages below name the bound");
constexpr int LINE_LIMIT = 64;  // longer lines are damaged
constexpr const char* NOT_A_RECORD_FILE =
    "not a snake record (not a regular file of at most 64 MiB)";
static_assert(RECORD_MAX_BYTES == 64L << 20, "the message above names the bound");

// --- Recording -----------------------------------------------------------------------------

constexpr int PATH_LIMIT = 4096;

int record_fd = -1;
char record_path[PATH_LIMIT];
unsigned long record_base = 0;  // process_event_calls when recording began
int recorded_keys = 0;
long recorded_bytes = 0;  // the whole lines in the record
// Which file the record is, to remove it and no other one in its place.
dev_t record_device = 0;
ino_t record_inode = 0;

// Says why the record can take no more and stops recording; the game plays on.
void stop_recording_because(const char* why) {
    fprintf(stderr, "snake: %s: %s; recording stops here\n", record_path, why);
    end_recording();
}

// Appends one or more whole lines straight to the file, so that the record survives a crash up
// to them. A write that fails or is cut short (a full disk, the file-size limit) is cut off
// again: a line in part would make the whole record unplayable.
void write_record_line(const char* line) {
    const auto length = static_cast<long>(std::strlen(line));
    if (recorded_bytes + length > RECORD_MAX_BYTES) {
        stop_recording_because("the record is as long as a record can be");
        return;
    }
    if (write_all(record_fd, line, static_cast<size_t>(length))) {
        recorded_bytes += length;
        return;
    }
    const int error = errno;
    const bool cut = ftruncate(record_fd, recorded_bytes) == 0;
    char why[160];
    snprintf(why, sizeof why, "cannot write the record: %s%s", std::strerror(error),
             cut ? "" : "; its last line is written in part");
    stop_recording_because(why);
}

// Removes the file at record_path when it is still the one this run created.
void remove_created_record() {
    struct stat info {};
    if (lstat(record_path, &info) == 0 && info.st_dev == record_device &&
        info.st_ino == record_inode) {
        unlink(record_path);
    }
}

// Removes the record when no process_event call has come since recording began: a run that
// ended before its first frame recorded nothing, and its file would only block the next
// --record of that name.
void discard_unplayed_record() {
    if (record_fd >= 0 && process_event_calls == record_base) {
        end_recording();
        remove_created_record();
    }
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
        snprintf(line, sizeof line, "call %lu %016" PRIx64 "\n", n, digest);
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
    char line[LINE_LIMIT];
    snprintf(line, sizeof line, "key %lu %d\n", n, k >= 0 && k < KEY_CODE_LIMIT ? k : KEY_UNKNOWN);
    write_record_line(line);
}

// Appends the last line of the record, word and call, and stops recording.
void record_last_line(unsigned long call, const char* word) {
    const unsigned long n = recorded_call(call);
    if (n == 0) {
        return;
    }
    char line[LINE_LIMIT];
    snprintf(line, sizeof line, "%s %lu\n", word, n);
    write_record_line(line);
    end_recording();
}

// Appends the window close of call, the last line of the record.
void record_close(unsigned long call) {
    record_last_line(call, "close");
}

// Says that path cannot become a record because it exists; false.
bool refuse_existing_record(const char* path) {
    fprintf(stderr, "snake: %s: already exists; a record never overwrites a file\n", path);
    return false;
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
// Every mark line takes at least this many bytes ("call 1 " and the digest), so a record of at
// most RECORD_MAX_BYTES holds no more marks than the table.
constexpr long SHORTEST_MARK_LINE = 7 + DIGEST_DIGITS + 1;
constexpr int REPLAY_MARK_SLOTS = static_cast<int>(RECORD_MAX_BYTES / SHORTEST_MARK_LINE);

// The record being played, read whole before the game starts.
int replay_version = 0;
char replay_program[LINE_LIMIT + 2];  // the version of the program that made it
RecordedKey replay_keys[RECORD_MAX_KEYS];
int replay_key_count = 0;
int replay_cursor = 0;
RecordedMark replay_marks[REPLAY_MARK_SLOTS];
int replay_mark_count = 0;
int replay_mark_cursor = 0;
unsigned long replay_last_call = 0;  // the last call the record names
bool replay_has_close = false;       // the record ends with its close or its leave line
bool replay_left = false;            // with its leave line: a network game ended there
unsigned long replay_base = 0;
char replay_path[PATH_LIMIT];

// Checks the marks of call against the game's state, then takes the recorded keys of call into
// the queues. Returns 2 at a mark whose digest differs: the record cannot be used by this
// program. At the record's end returns 1 to end the program as the recorded run ended; a record
// without its close ends at the start of the call of its last line, since only the calls before
// it are sure to be whole in the record.
int replay_call_started(unsigned long call) {
    const unsigned long n = call - replay_base;
    for (; replay_mark_cursor < replay_mark_count && replay_marks[replay_mark_cursor].call <= n;
         ++replay_mark_cursor) {
        const RecordedMark& mark = replay_marks[replay_mark_cursor];
        if (mark.call == n && mark.digest != game_state_digest()) {
            fprintf(stderr,
                    "snake: %s: call %lu: the game went out of step with the record (recorded by "
                    "snake %s, this is snake %s)\n",
                    replay_path, n, replay_program, SNAKE_VERSION);
            return 2;
        }
    }
    if (!replay_has_close && n >= replay_last_call) {
        fprintf(stderr,
                "snake: %s: the record ends early, at call %lu: the recorded run ended without "
                "closing its window\n",
                replay_path, n);
        return 1;
    }
    while (replay_cursor < replay_key_count && replay_keys[replay_cursor].call == n) {
        take_key(call, replay_keys[replay_cursor].code);
        ++replay_cursor;
    }
    if (replay_has_close && n == replay_last_call) {
        if (replay_left) {
            fprintf(stderr, "snake: %s: the network game ended at call %lu; the record ends here\n",
                    replay_path, n);
        }
        return 1;
    }
    return RUN_GOES_ON;
}

// A replay is the key source; it has no key_down, so real key-downs are dropped.
constexpr key_ops REPLAY = {replay_call_started, nullptr, nullptr, false};

// What one line of a record says.
enum class LineKind { key, call, close, leave };
struct RecordLine {
    LineKind kind;
    unsigned long call;
    int code;
    std::uint64_t digest;  // of a mark in a version 2 record
};

// Skips word and the single space after it; false if p does not start with both.
bool read_word(const char*& p, const char* word) {
    const size_t n = std::strlen(word);
    if (std::strncmp(p, word, n) != 0 || p[n] != ' ') {
        return false;
    }
    p += n + 1;
    return true;
}

// Parses one event line of a record of version, its newline already removed; returns the
// problem, or null.
const char* parse_event_line(const char* p, int version, RecordLine& line) {
    const bool marks_digests = version >= 2;
    if (read_word(p, "key")) {
        line.kind = LineKind::key;
    } else if (read_word(p, "call")) {
        line.kind = LineKind::call;
    } else if (read_word(p, "close")) {
        line.kind = LineKind::close;
    } else if (marks_digests && read_word(p, "leave")) {
        line.kind = LineKind::leave;
    } else {
        return marks_digests
                   ? "damaged line: 'key CALL CODE', 'call CALL DIGEST', 'close CALL' or "
                     "'leave CALL' was expected"
                   : "damaged line: 'key CALL CODE', 'call CALL' or 'close CALL' was expected";
    }
    const char* const end = p + std::strlen(p);
    unsigned long call = 0;
    if (!read_decimal(p, end, RECORD_MAX_CALL, call) || call == 0) {
        return "the call number is not 1..4294967295";
    }
    unsigned long code = 0;
    if (line.kind == LineKind::key) {
        if (*p++ != ' ') {
            return "damaged line: 'key CALL CODE' was expected";
        }
        if (!read_decimal(p, end, KEY_CODE_LIMIT - 1, code)) {
            return "the key code is not 0..322";
        }
    }
    std::uint64_t digest = 0;
    if (line.kind == LineKind::call && marks_digests) {
        if (*p++ != ' ' || !read_digest(p, end, digest)) {
            return "damaged line: 'call CALL DIGEST' was expected, DIGEST 16 hexadecimal digits";
        }
    }
    if (*p != '\0') {
        return "damaged line: unexpected text at its end";
    }
    line.call = call;
    line.code = static_cast<int>(code);
    line.digest = digest;
    return nullptr;
}

// What read_line found.
enum class LineRead {
    line,      // a line, ended by its newline
    end,       // the end of the file, or a read error
    unended,   // the last line of the file, without its newline
    damaged,   // a line too long or holding a NUL byte
    too_long,  // the record has grown past RECORD_MAX_BYTES while it was read
};

long replay_bytes_read = 0;

// Reads the next line of in into line without its newline, counting its bytes against the
// bound of a record: the file may grow while it is read, whatever its size was at the start.
LineRead read_line(FILE* in, char (&line)[LINE_LIMIT + 2]) {
    int n = 0;
    for (;;) {
        const int c = getc(in);
        line[n] = '\0';
        if (c == EOF) {
            return n == 0 || ferror(in) != 0 ? LineRead::end : LineRead::unended;
        }
        if (++replay_bytes_read > RECORD_MAX_BYTES) {
            return LineRead::too_long;
        }
        if (c == '\n') {
            return LineRead::line;
        }
        if (c == '\0' || n == LINE_LIMIT) {
            return LineRead::damaged;
        }
        line[n++] = static_cast<char>(c);
    }
}

// True when text (a line without its newline) is the start of a valid event line of a record of
// version: the record was cut short while that line was written. Completing a number ("0",
// " 0") or a mark's digest (zeros) only extends text, so a completion that parses proves it.
bool starts_event_line(const char* text, int version) {
    const size_t n = std::strlen(text);
    for (const char* word : {"key ", "call ", "close ", "leave "}) {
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

// Reports a record that cannot be played and returns false.
bool refuse(const char* path, long line_number, const char* why) {
    if (line_number > 0) {
        fprintf(stderr, "snake: %s:%ld: %s\n", path, line_number, why);
    } else {
        fprintf(stderr, "snake: %s: %s\n", path, why);
    }
    return false;
}

// Checks the two header lines; false after reporting a record that is not of this format.
bool read_header(FILE* in, const char* path) {
    char line[LINE_LIMIT + 2];
    const LineRead first = read_line(in, line);
    const size_t name_length = std::strlen(FORMAT_NAME);
    if (first != LineRead::line || std::strncmp(line, FORMAT_NAME, name_length) != 0 ||
        line[name_length] != ' ') {
        return refuse(path, 1, "not a snake record");
    }
    const char* p = line + name_length + 1;
    unsigned long version = 0;
    if (!read_decimal(p, p + std::strlen(p), RECORD_MAX_CALL, version) || *p != '\0') {
        return refuse(path, 1, "damaged line: 'snake-record VERSION' was expected");
    }
    if (version < RECORD_OLDEST_FORMAT_VERSION || version > RECORD_FORMAT_VERSION) {
        char why[128];
        snprintf(why, sizeof why, "record format version %lu; this program reads versions %d to %d",
                 version, RECORD_OLDEST_FORMAT_VERSION, RECORD_FORMAT_VERSION);
        return refuse(path, 1, why);
    }
    replay_version = static_cast<int>(version);
    if (read_line(in, line) != LineRead::line || std::strncmp(line, "program ", 8) != 0 ||
        !is_version_text(line + 8, std::strlen(line + 8))) {
        return refuse(path, 2, "damaged line: 'program VERSION' was expected");
    }
    snprintf(replay_program, sizeof replay_program, "%s", line + 8);
    if (std::strcmp(line + 8, SNAKE_VERSION) != 0) {
        fprintf(stderr,
                "snake: %s: recorded by snake %s, this is snake %s: the replay may diverge\n", path,
                line + 8, SNAKE_VERSION);
    }
    return true;
}

// Reads the events after the header into the replay tables; false after reporting a fault.
bool read_events(FILE* in, const char* path) {
    char text[LINE_LIMIT + 2];
    long line_number = 2;
    for (;;) {
        const LineRead got = read_line(in, text);
        if (got == LineRead::end) {
            break;
        }
        ++line_number;
        if (got == LineRead::too_long) {
            return refuse(path, 0, NOT_A_RECORD_FILE);
        }
        if (got == LineRead::unended && starts_event_line(text, replay_version) &&
            !replay_has_close) {
            fprintf(stderr,
                    "snake: %s:%ld: the record is cut short in this line; it plays up to the "
                    "line before\n",
                    path, line_number);
            break;
        }
        if (got != LineRead::line) {
            return refuse(path, line_number, "damaged line: too long or not ended by a newline");
        }
        if (replay_has_close) {
            return refuse(path, line_number, "damaged record: a line follows the close");
        }
        RecordLine line{};
        if (const char* why = parse_event_line(text, replay_version, line); why != nullptr) {
            return refuse(path, line_number, why);
        }
        if (line.call < replay_last_call) {
            return refuse(path, line_number, "damaged record: the call number goes back");
        }
        replay_last_call = line.call;
        if (line.kind == LineKind::close || line.kind == LineKind::leave) {
            replay_has_close = true;
            replay_left = line.kind == LineKind::leave;
        } else if (line.kind == LineKind::key) {
            if (replay_key_count == RECORD_MAX_KEYS) {
                return refuse(path, line_number, "the record holds more keys than a record can");
            }
            replay_keys[replay_key_count++] = {static_cast<std::uint32_t>(line.call),
                                               static_cast<std::uint16_t>(line.code)};
        } else if (replay_version >= 2) {
            if (replay_mark_count == REPLAY_MARK_SLOTS) {
                return refuse(path, line_number, "the record holds more marks than a record can");
            }
            replay_marks[replay_mark_count++] = {static_cast<std::uint32_t>(line.call),
                                                 line.digest};
        }
    }
    if (ferror(in) != 0) {
        return refuse(path, 0, std::strerror(errno));
    }
    return true;
}

}  // namespace

bool begin_recording(const char* path) {
    // O_EXCL: an existing file, or a link in its place, is never written to.
    const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) {
            refuse_existing_record(path);
        } else {
            fprintf(stderr, "snake: %s: cannot create the record: %s\n", path,
                    std::strerror(errno));
        }
        return false;
    }
    struct stat info {};
    fstat(fd, &info);
    record_fd = fd;
    record_device = info.st_dev;
    record_inode = info.st_ino;
    snprintf(record_path, sizeof record_path, "%s", path);
    record_base = process_event_calls;
    recorded_keys = 0;
    recorded_bytes = 0;
    static bool discard_registered = false;
    if (!discard_registered) {
        discard_registered = atexit(discard_unplayed_record) == 0;
    }
    char header[LINE_LIMIT + VERSION_TEXT_LIMIT];
    snprintf(header, sizeof header, "%s %d\nprogram %s\n", FORMAT_NAME, RECORD_FORMAT_VERSION,
             SNAKE_VERSION);
    write_record_line(header);
    if (record_fd < 0) {
        remove_created_record();  // without its header the file is no record
        return false;
    }
    key_observer = &RECORDER;
    return true;
}

void end_recording() {
    key_observer = nullptr;
    if (record_fd >= 0) {
        close(record_fd);
        record_fd = -1;
    }
}

bool begin_replay(const char* path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return refuse(path, 0, std::strerror(errno));
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > RECORD_MAX_BYTES) {
        close(fd);
        return refuse(path, 0, NOT_A_RECORD_FILE);
    }
    FILE* in = fdopen(fd, "r");
    if (in == nullptr) {
        close(fd);
        return refuse(path, 0, std::strerror(errno));
    }
    replay_bytes_read = 0;
    replay_key_count = 0;
    replay_cursor = 0;
    replay_mark_count = 0;
    replay_mark_cursor = 0;
    replay_last_call = 0;
    replay_has_close = false;
    replay_left = false;
    const bool good = read_header(in, path) && read_events(in, path);
    fclose(in);
    if (!good) {
        return false;
    }
    snprintf(replay_path, sizeof replay_path, "%s", path);
    replay_base = process_event_calls;
    key_source = &REPLAY;
    return true;
}

bool record_can_begin(const char* path) {
    struct stat info {};
    return lstat(path, &info) != 0 || refuse_existing_record(path);
}

void record_confirmed_calls_only() {
    if (key_observer == &RECORDER) {
        key_observer = nullptr;
    }
}

void record_confirmed_call(unsigned long call, std::uint64_t start_digest, const int* keys,
                           int count) {
    if (record_fd < 0) {
        return;
    }
    write_mark_if_due(call, start_digest);
    for (int k = 0; k < count && record_fd >= 0; ++k) {
        record_key(call, keys[k]);
    }
}

void record_network_close(unsigned long call) {
    if (record_fd >= 0) {
        record_close(call);
    }
}

void record_network_end(unsigned long call) {
    if (record_fd >= 0) {
        record_last_line(call, "leave");
    }
}
