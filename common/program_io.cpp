// What both programs need from the system before anything else, and output they write alike.
#include "program_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

bool stdout_was_closed = false;

}  // namespace

void prepare_process() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) {
            continue;
        }
        stdout_was_closed = stdout_was_closed || fd == 1;
        // open returns the lowest free descriptor, which is fd itself.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd) {
            // Without it the next file opened would take the stream's place; no stream is left
            // to say so on.
            _exit(1);
        }
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

int write_answer(const char* program, const char* option, const char* text) {
    int error = EBADF;
    if (!stdout_was_closed) {
        errno = 0;
        if (std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0) {
            return 0;
        }
        error = errno != 0 ? errno : EIO;
    }
    std::fprintf(stderr, "%s: %s: cannot write to standard output: %s\n", program, option,
                 std::strerror(error));
    return 1;
}

bool write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
