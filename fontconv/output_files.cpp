// Replacing the converter's output files: temporary files in the same folder, then renames.
#include "output_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int MAX_OUTPUTS = 4;
constexpr char TEMP_SUFFIX[] = ".XXXXXX";
constexpr std::size_t MAX_NAME = 256;

void report(const char* name, const char* what, int error) {
    std::fprintf(stderr, "fontconv: %s: %s: %s\n", name, what, std::strerror(error));
}

// Writes all of bytes to fd; false with errno set when it cannot.
bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Creates temp (a mkstemp pattern, rewritten with the name made; created tells whether it now
// exists) holding the output, with the permissions a newly created file gets. False after
// reporting why.
bool write_temporary(const output_file& output, char* temp, bool& created) {
    const int fd = mkstemp(temp);
    if (fd < 0) {
        report(output.name, "cannot create a temporary file", errno);
        return false;
    }
    created = true;
    const mode_t mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0 && write_all(fd, output.bytes, output.size);
    int error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        report(output.name, "cannot write", error);
    }
    return ok;
}

// A name that a rename cannot replace (a directory stands there) is refused before any rename.
bool replaceable(const char* name) {
    struct stat info;
    if (lstat(name, &info) == 0 && S_ISDIR(info.st_mode)) {
        report(name, "cannot replace", EISDIR);
        return false;
    }
    return true;
}

}  // namespace

bool replace_outputs(const output_file* outputs, int count) {
    char temps[MAX_OUTPUTS][MAX_NAME + sizeof TEMP_SUFFIX];
    bool created[MAX_OUTPUTS] = {};
    bool ok = count <= MAX_OUTPUTS;
    for (int i = 0; i < count && ok; ++i) {
        if (std::strlen(outputs[i].name) > MAX_NAME) {
            report(outputs[i].name, "cannot write", ENAMETOOLONG);
            ok = false;
            break;
        }
        std::snprintf(temps[i], sizeof temps[i], "%s%s", outputs[i].name, TEMP_SUFFIX);
        ok = replaceable(outputs[i].name) && write_temporary(outputs[i], temps[i], created[i]);
    }
    for (int i = 0; i < count && ok; ++i) {
        if (std::rename(temps[i], outputs[i].name) != 0) {
            report(outputs[i].name, "cannot replace", errno);
            ok = false;
        } else {
            created[i] = false;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (created[i]) {
            unlink(temps[i]);
        }
    }
    return ok;
}
