// The players' key file on disk.
#include "platform/key_file_load.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "rules/key_bindings.h"
#include "rules/key_file.h"

namespace {

// Reports a key file that cannot be read and returns false.
bool refuse(const std::string& file, int error) {
    std::fprintf(stderr, "snake: %s: cannot be read: %s\n", file.c_str(), std::strerror(error));
    return false;
}

// Reads the regular file open on fd into text, at most KEY_FILE_MAX_BYTES + 1 bytes (one more
// than a key file may hold tells a file that is too large). False, with errno set, after a read
// error.
bool read_bounded(int fd, std::string& text) {
    text.assign(KEY_FILE_MAX_BYTES + 1, '\0');
    std::size_t length = 0;
    while (length < text.size()) {
        const ssize_t got = read(fd, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        length += static_cast<std::size_t>(got);
    }
    text.resize(length);
    return true;
}

}  // namespace

std::string default_key_file_path() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME");
        config != nullptr && config[0] != '\0') {
        return std::string(config) + "/snake/keys.conf";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.config/snake/keys.conf";
    }
    return "";
}

bool load_key_file(const char* path, bool (*program_key)(int key)) {
    const std::string file = path != nullptr ? path : default_key_file_path();
    if (file.empty()) {
        return true;
    }
    // O_NONBLOCK: opening a FIFO must not wait for a writer; only regular files are read.
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (path == nullptr && errno == ENOENT) {
            return true;
        }
        return refuse(file, errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
        const int error = errno;
        close(fd);
        return refuse(file, error);
    }
    // A directory cannot be read; a FIFO or a socket is never read, since reading one would wait
    // for a writer. A device is read within the bound like a file (reading never waits on fd).
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return refuse(file, EISDIR);
    }
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
        close(fd);
        std::fprintf(stderr, "snake: %s: not a key file (not a regular file)\n", file.c_str());
        return false;
    }
    std::string text;
    const bool read_whole = read_bounded(fd, text);
    const int error = errno;
    close(fd);
    if (!read_whole) {
        return refuse(file, error);
    }
    if (text.size() > KEY_FILE_MAX_BYTES) {
        std::fprintf(stderr, "snake: %s: not a key file (larger than %zu bytes)\n", file.c_str(),
                     KEY_FILE_MAX_BYTES);
        return false;
    }
    std::array<KeyBinding, KEY_BINDING_ROWS> table{};
    const std::span<const KeyBinding> standard = default_key_bindings();
    std::copy(standard.begin(), standard.end(), table.begin());
    KeyFileFault fault;
    if (!read_key_file(text, program_key, table, fault)) {
        std::fprintf(stderr, "snake: %s:%d: %s\n", file.c_str(), fault.line, fault.reason.c_str());
        return false;
    }
    install_key_bindings(table);
    return true;
}
