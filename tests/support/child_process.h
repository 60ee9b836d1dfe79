// Programs run by a test: started with arguments and environment, standard output and error
// captured in files that can be read while the program runs, a bounded wait that reaps only the
// program's own process, and a stop. Also the whole content of a file, which every such test
// reads back.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

// How a program is started.
struct ProgramSetup {
    std::vector<std::string> argv;  // argv[0] is looked up in PATH when it holds no '/'
    // Changes to the environment: "NAME=value" sets NAME, "NAME" alone removes it.
    std::vector<std::string> env = {};
    bool clean_env = false;          // start from an empty environment rather than this process's
    std::filesystem::path cwd = {};  // empty: this process's folder
    std::set<int> closed = {};       // of 0, 1, 2: closed before the program starts
    bool stdout_full = false;        // standard output on /dev/full instead of the capture
    rlim_t file_limit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
};

// How a process ended: exited with a status, killed by a signal, or still running.
struct ProcessEnd {
    bool ended = false;
    bool exited = false;
    int status = 0;  // the exit status, or the signal that ended it

    // The exit status, 128 + the signal, or -1 while it runs: as a shell reports it.
    int code() const { return !ended ? -1 : exited ? status : 128 + status; }
};

// A started program. Standard input is /dev/null; standard output and error go to files of a
// scratch folder of its own, removed with the object, which also stops the program if it runs.
struct Child {
    pid_t pid = -1;
    std::string capture_dir;
    ProcessEnd end;  // once the program has ended and been reaped

    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child();
};

// Starts the program; false (with the reason on this process's standard error) if it cannot.
// A child object that has ended may start again; what it captured before is then gone.
bool start_child(Child& child, const ProgramSetup& setup);

// Waits at most timeout for the program to end, reaping it when it does. Only the child's own
// process is waited for.
ProcessEnd wait_child(Child& child, std::chrono::milliseconds timeout);

// Ends the program if it still runs: SIGTERM, a bounded wait, then SIGKILL.
void stop_child(Child& child);

// What the program wrote so far to standard output and standard error.
std::string child_stdout(const Child& child);
std::string child_stderr(const Child& child);

// Waits at most timeout until the program's standard error holds text; false if it never does
// (or the program ends without it).
bool wait_for_stderr(Child& child, const std::string& text, std::chrono::milliseconds timeout);

// A whole run of a program: how it ended and what it wrote.
struct ProgramRun {
    ProcessEnd end;
    std::string out;
    std::string err;

    int code() const { return end.code(); }
};

// Runs the program to its end, stopping it after timeout (end.ended then false).
ProgramRun run_child(const ProgramSetup& setup, std::chrono::milliseconds timeout);

// The whole content of the file at path; empty if it cannot be read.
std::string read_file(const std::filesystem::path& path);

// Sleeps briefly between two looks of a poll.
void pause_between_polls();
