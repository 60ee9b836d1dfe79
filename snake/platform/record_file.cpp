// The files of recorded games: exclusive creation, whole-line writes cut back after a failure,
// the removal of a record whose run got no frame, and a record read whole within its bound.
#include "platform/record_file.h"
#include "platform/record_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "program_io.h"
#include "rules/keys.h"
#include "rules/record.h"

namespace {

static_assert(RECORD_MAX_BYTES % (1L << 20) == 0, "the bound is told in MiB");

// --- Recording -----------------------------------------------------------------------------

constexpr int PATH_LIMIT = 4096;

int record_fd = -1;
char record_path[PATH_LIMIT];
unsigned long record_base = 0;  // process_event_calls when recording began
long recorded_bytes = 0;        // the whole lines in the record
// Which file the record is, to remove it and no other one in its place.
dev_t record_device = 0;
ino_t record_inode = 0;

// Stops recording, saying why the record can take no more unless why is null; the game plays on.
void stop_recording_because(const char* why) {
    if (why != nullptr) {
        fprintf(stderr, "snake: %s: %s; recording stops here\n", record_path, why);
    }
    end_recording();
}

// Appends one or more whole lines straight to the file, so that the record survives a crash up
// to them. A write that fails or is cut short (a full disk, the file-size limit) is cut off
// again: a line in part would make the whole record unplayable. False when recording stopped.
bool write_record_lines(const char* lines) {
    const auto length = static_cast<long>(std::strlen(lines));
    if (recorded_bytes + length > RECORD_MAX_BYTES) {
        stop_recording_because("the record is as long as a record can be");
        return false;
    }
    if (write_all(record_fd, lines, static_cast<size_t>(length))) {
        recorded_bytes += length;
        return true;
    }
    const int error = errno;
    const bool cut = ftruncate(record_fd, recorded_bytes) == 0;
    char why[160];
    snprintf(why, sizeof why, "cannot write the record: %s%s", std::strerror(error),
             cut ? "" : "; its last line is written in part");
    stop_recording_because(why);
    return false;
}

// The recorder writes its lines into the file.
constexpr record_sink RECORD_FILE = {write_record_lines, stop_recording_because};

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

// Says that path cannot become a record because it exists; false.
bool refuse_existing_record(const char* path) {
    fprintf(stderr, "snake: %s: already exists; a record never overwrites a file\n", path);
    return false;
}

// --- Replay --------------------------------------------------------------------------------

// Reports a record file that cannot be read and returns false.
bool refuse(const char* path, const char* why) {
    fprintf(stderr, "snake: %s: %s\n", path, why);
    return false;
}

// Reports a file that is no record because of what it is or its size, and returns false.
bool refuse_file(const char* path) {
    fprintf(stderr, "snake: %s: not a snake record (not a regular file of at most %ld MiB)\n", path,
            RECORD_MAX_BYTES >> 20);
    return false;
}

// Reads the rest of in into a buffer of at most RECORD_MAX_BYTES + 1 bytes, starting with room
// for size_hint and growing it when the file grows while it is read; sets length to what it
// holds. Null, with errno set, after a read error.
std::unique_ptr<char[]> read_bounded(FILE* in, long size_hint, long& length) {
    long capacity = size_hint < 4096 ? 4096 : size_hint + 1;
    if (capacity > RECORD_MAX_BYTES + 1) {
        capacity = RECORD_MAX_BYTES + 1;
    }
    auto buffer = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(capacity));
    length = 0;
    for (int c = 0; length <= RECORD_MAX_BYTES && (c = getc(in)) != EOF;) {
        if (length == capacity) {
            const long grown =
                capacity * 2 > RECORD_MAX_BYTES + 1 ? RECORD_MAX_BYTES + 1 : capacity * 2;
            auto larger = std::make_unique_for_overwrite<char[]>(static_cast<size_t>(grown));
            std::memcpy(larger.get(), buffer.get(), static_cast<size_t>(length));
            buffer = std::move(larger);
            capacity = grown;
        }
        buffer[static_cast<size_t>(length++)] = static_cast<char>(c);
    }
    return ferror(in) != 0 ? nullptr : std::move(buffer);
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
    recorded_bytes = 0;
    static bool discard_registered = false;
    if (!discard_registered) {
        discard_registered = atexit(discard_unplayed_record) == 0;
    }
    if (!start_recorder(RECORD_FILE)) {
        remove_created_record();  // without its header the file is no record
        return false;
    }
    return true;
}

void end_recording() {
    stop_recorder();
    if (record_fd >= 0) {
        close(record_fd);
        record_fd = -1;
    }
}

bool record_can_begin(const char* path) {
    struct stat info {};
    return lstat(path, &info) != 0 || refuse_existing_record(path);
}

void record_network_end(unsigned long call) {
    if (record_fd >= 0) {
        record_leave(call);
    }
}

std::unique_ptr<char[]> read_record(const char* path, long& length) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        refuse(path, std::strerror(errno));
        return nullptr;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > RECORD_MAX_BYTES) {
        close(fd);
        refuse_file(path);
        return nullptr;
    }
    FILE* in = fdopen(fd, "r");
    if (in == nullptr) {
        close(fd);
        refuse(path, std::strerror(errno));
        return nullptr;
    }
    // The file may grow while it is read, whatever its size was at the start.
    std::unique_ptr<char[]> text = read_bounded(in, static_cast<long>(info.st_size), length);
    const int error = errno;
    fclose(in);
    if (text == nullptr) {
        refuse(path, std::strerror(error));
        return nullptr;
    }
    if (length > RECORD_MAX_BYTES) {
        refuse_file(path);
        return nullptr;
    }
    return text;
}
