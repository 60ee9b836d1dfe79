// Programs run by a test, their captured streams, and a file read whole.
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

// Starts a program with a chosen environment, folder and limits, sends its output to files in a
// scratch folder, and waits for it or stops it. start_child() fills a Child, wait_child() records
// how it ended, and child_stdout() and child_stderr() read the files, also while the program runs.
// run_child() joins these steps for one complete run. A positive child.pid means a process not yet
// reaped; wait_child() resets it to -1. The scratch folder lasts until the Child is destroyed or
// started again, so output must be read before then.
extern char** environ;

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds STOP_TIMEOUT{3000};
constexpr milliseconds POLL_PAUSE{10};

// The name of an environment entry: the text before '=' (all of it when there is none).
std::string entry_name(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::vector<std::string> environment_of(const ProgramSetup& setup) {
    std::vector<std::string> entries;
    if (!setup.clean_env) {
        for (char** e = environ; *e != nullptr; ++e) {
            entries.emplace_back(*e);
        }
    }
    for (const std::string& change : setup.env) {
        // Old entries of that name go first in any case: "A=1" then adds the new value, while a
        // plain "A" only removes the variable.
        std::erase_if(entries, [&](const std::string& entry) {
            return entry_name(entry) == entry_name(change);
        });
        if (change.find('=') != std::string::npos) {
            entries.push_back(change);
        }
    }
    return entries;
}

// The program file that name stands for: name itself when it holds a '/', else the first
// executable of that name in PATH; empty if there is none.
std::string program_file(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    // This is the test's own PATH, not one given in setup.env.
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    // The <= lets an empty last folder count: for "/bin:" the loop runs once more at start 5 and
    // tries the current folder. At the end of the text, start becomes size + 1 and the loop stops.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        const std::string folder = folders.substr(start, end - start);
        const std::string file = (folder.empty() ? "." : folder) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) {
            return file;
        }
        start = end + 1;
    }
    return "";
}

// The pointers lead into words, which must outlive the result and stay unchanged. The closing null
// is what execve needs to find the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& words) {
    std::vector<char*> pointers;
    for (std::string& word : words) {
        pointers.push_back(word.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

Child::~Child() {
    // The program is stopped before its folder is removed, as it may still be writing there.
    stop_child(*this);
    if (!capture_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(capture_dir, ignored);
    }
}

bool start_child(Child& child, const ProgramSetup& setup) {
    if (setup.argv.empty() || child.pid > 0) {
        fprintf(stderr, "start_child: no program, or the child still runs\n");
        return false;
    }
    // Starting a Child again discards the output of its previous run.
    if (!child.capture_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(child.capture_dir, ignored);
        child.capture_dir.clear();
    }
    child.end = {};
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/snake-child-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        perror("start_child: scratch folder");
        return false;
    }
    child.capture_dir = folder;
    const std::string out_path = child.capture_dir + "/stdout";
    const std::string err_path = child.capture_dir + "/stderr";
    const std::string file = program_file(setup.argv[0]);
    if (file.empty()) {
        fprintf(stderr, "%s: not found in PATH\n", setup.argv[0].c_str());
        return false;
    }
    // Everything the new process needs is made before the fork: after it, only system calls.
    std::vector<std::string> words = setup.argv;
    std::vector<std::string> entries = environment_of(setup);
    std::vector<char*> argv = c_strings(words);
    std::vector<char*> envp = c_strings(entries);
    const std::string cwd = setup.cwd.string();
    // O_CLOEXEC closes these descriptors at execve, but the copies that dup2 makes on 0, 1 and 2
    // do not inherit the flag and stay open.
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Every write to /dev/full fails with "no space left", which is how stdout_full imitates a
    // full disk.
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (out < 0 || err < 0 || none < 0 || full < 0) {
        perror("start_child: capture files");
        for (const int fd : {out, err, none, full}) {
            if (fd >= 0) {
                close(fd);
            }
        }
        return false;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The limit covers every file the program writes, its captured output included.
        const rlimit limit{setup.file_limit, setup.file_limit};
        if ((!cwd.empty() && chdir(cwd.c_str()) != 0) || dup2(none, 0) < 0 ||
            dup2(setup.stdout_full ? full : out, 1) < 0 || dup2(err, 2) < 0 ||
            setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            // Status 126 means the preparation failed, 127 below that the program could not be
            // executed. _exit skips the exit handlers and stream buffers copied from the test.
            _exit(126);
        }
        // Closed last, so that a test can take away descriptors 0, 1 or 2 after they were set up.
        for (const int fd : setup.closed) {
            close(fd);
        }
        execve(file.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    for (const int fd : {out, err, none, full}) {
        close(fd);
    }
    if (pid < 0) {
        perror("start_child: fork");
        return false;
    }
    child.pid = pid;
    return true;
}

ProcessEnd wait_child(Child& child, milliseconds timeout) {
    // With no process to wait for, the recorded end is returned, so asking again after the end
    // gives the same answer.
    if (child.pid <= 0) {
        return child.end;
    }
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t result = waitpid(child.pid, &status, WNOHANG);
        if (result == child.pid) {
            child.end.ended = true;
            child.end.exited = WIFEXITED(status);
            // An exit with code 3 gives exited true and status 3; death by SIGKILL gives exited
            // false and status 9.
            child.end.status = child.end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
            // The system may give a reaped id to another process, so it must not be signalled
            // again.
            child.pid = -1;
            return child.end;
        }
        if (result < 0 || Clock::now() >= deadline) {
            // On a timeout child.pid is kept, so the caller can wait again or stop the program.
            return ProcessEnd{};
        }
        std::this_thread::sleep_for(milliseconds{2});
    }
}

void stop_child(Child& child) {
    if (child.pid <= 0) {
        return;
    }
    kill(child.pid, SIGCONT);  // a stopped program ends on SIGTERM only once it runs
    kill(child.pid, SIGTERM);
    // SIGTERM leaves the program STOP_TIMEOUT to finish by itself before it is killed.
    if (!wait_child(child, STOP_TIMEOUT).ended) {
        kill(child.pid, SIGKILL);
        wait_child(child, STOP_TIMEOUT);
    }
}

std::string child_stdout(const Child& child) {
    return child.capture_dir.empty() ? "" : read_file(child.capture_dir + "/stdout");
}

std::string child_stderr(const Child& child) {
    return child.capture_dir.empty() ? "" : read_file(child.capture_dir + "/stderr");
}

bool wait_for_stderr(Child& child, const std::string& text, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Read once more after the end: the last lines may come with it.
        const bool ended = wait_child(child, milliseconds{0}).ended || child.pid <= 0;
        if (child_stderr(child).find(text) != std::string::npos) {
            return true;
        }
        // ended was taken before the file was read, so text written just before the exit is still
        // found.
        if (ended || Clock::now() >= deadline) {
            return false;
        }
        pause_between_polls();
    }
}

ProgramRun run_child(const ProgramSetup& setup, milliseconds timeout) {
    Child child;
    ProgramRun run;
    if (!start_child(child, setup)) {
        return run;
    }
    run.end = wait_child(child, timeout);
    // run.end keeps saying "not ended" after the stop, which is how a caller recognises a timeout;
    // the output up to then is still returned.
    if (!run.end.ended) {
        stop_child(child);
    }
    run.out = child_stdout(child);
    run.err = child_stderr(child);
    return run;
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void pause_between_polls() {
    std::this_thread::sleep_for(POLL_PAUSE);
}
