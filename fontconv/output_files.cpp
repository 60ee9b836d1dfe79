// Replacing the converter's output files: temporary files in the same folder, then renames.
#include "output_files.h"

#include "program_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int rename_in_working_folder(const char* from, const char* to, unsigned flags) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

}  // namespace

int (*output_rename)(const char* from, const char* to, unsigned flags) = rename_in_working_folder;

namespace {

constexpr int MAX_OUTPUTS = 4;
constexpr char TEMP_SUFFIX[] = ".XXXXXX";
constexpr std::size_t MAX_NAME = 256;

void report(const char* name, const char* what, int error) {
    std::fprintf(stderr, "fontconv: %s: %s: %s\n", name, what, std::strerror(error));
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

// One output on its way into place.
struct placement {
    char temp[MAX_NAME + sizeof TEMP_SUFFIX];   // the new content; after an exchange, the old
    char aside[MAX_NAME + sizeof TEMP_SUFFIX];  // the old content, moved aside without an exchange
    bool temp_exists;
    const char* old;  // where the output's older version waits once placed; nullptr: there was none
};

// Puts place.temp at name, keeping name's older version, if any, at place.old until the caller
// removes it or puts it back. Swaps the two names in one step where the file system can;
// otherwise moves the older version aside first. False with errno set, name as it was.
bool put_in_place(const char* name, placement& place) {
    if (output_rename(place.temp, name, RENAME_EXCHANGE) == 0) {
        place.old = place.temp;
        return true;
    }
    // EINVAL and the like: the file system cannot swap; ENOENT: there is nothing to swap with.
    const int refusal = errno;
    const bool no_exchange = refusal == EINVAL || refusal == ENOSYS || refusal == EOPNOTSUPP;
    struct stat info;
    if (!no_exchange && refusal != ENOENT) {
        return false;
    }
    if (no_exchange && lstat(name, &info) == 0) {
        std::snprintf(place.aside, sizeof place.aside, "%s%s", name, TEMP_SUFFIX);
        const int fd = mkstemp(place.aside);
        if (fd < 0) {
            return false;
        }
        close(fd);
        if (output_rename(name, place.aside, 0) != 0) {
            const int error = errno;
            unlink(place.aside);
            errno = error;
            return false;
        }
        place.old = place.aside;
    }
    // Here name is free: it did not exist, or its older version is aside.
    if (output_rename(place.temp, name, 0) != 0) {
        const int error = errno;
        if (place.old != nullptr) {
            output_rename(place.old, name, 0);
            place.old = nullptr;
        }
        errno = error;
        return false;
    }
    place.temp_exists = false;
    return true;
}

// Undoes put_in_place: the older version back at name, or name removed when there was none.
void put_back(const char* name, const placement& place) {
    if (place.old == nullptr) {
        unlink(name);
    } else if (output_rename(place.old, name, 0) != 0) {
        const int error = errno;
        char what[MAX_NAME + 64];
        std::snprintf(what, sizeof what, "cannot put back the older version kept in %s", place.old);
        report(name, what, error);
    }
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
    placement places[MAX_OUTPUTS] = {};
    bool ok = count <= MAX_OUTPUTS;
    for (int i = 0; i < count && ok; ++i) {
        if (std::strlen(outputs[i].name) > MAX_NAME) {
            report(outputs[i].name, "cannot write", ENAMETOOLONG);
            ok = false;
            break;
        }
        std::snprintf(places[i].temp, sizeof places[i].temp, "%s%s", outputs[i].name, TEMP_SUFFIX);
        ok = replaceable(outputs[i].name) &&
             write_temporary(outputs[i], places[i].temp, places[i].temp_exists);
    }
    int placed = 0;
    for (; placed < count && ok; ++placed) {
        if (!put_in_place(outputs[placed].name, places[placed])) {
            report(outputs[placed].name, "cannot replace", errno);
            ok = false;
            break;
        }
    }
    for (int i = 0; i < placed; ++i) {
        const placement& place = places[placed - 1 - i];
        if (!ok) {
            put_back(outputs[placed - 1 - i].name, place);
        } else if (place.old != nullptr) {
            unlink(place.old);
        }
    }
    for (int i = 0; i < count; ++i) {
        if (places[i].temp_exists && places[i].old != places[i].temp) {
            unlink(places[i].temp);
        }
    }
    return ok;
}
