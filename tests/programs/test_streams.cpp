// Both programs with their standard streams closed or unwritable and under a file-size limit:
// no file they open takes a stream's place, an answer that cannot be written fails, and a limit
// gives a message instead of a kill.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "version.h"

namespace {

using case_names::PrintTo;

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

constexpr auto RUN_TIMEOUT = std::chrono::seconds(30);

// How a program is started.
struct Launch {
    std::vector<std::string> argv;
    std::set<int> closed;               // descriptors of 0, 1, 2 closed before the start
    bool stdout_full = false;           // standard output on /dev/full
    rlim_t file_limit = RLIM_INFINITY;  // RLIMIT_FSIZE, in bytes
    fs::path cwd = ".";
};

// A started program; standard output and error (unless closed) go into pipes.
struct Started {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

Started start(const Launch& launch) {
    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = fork();
    if (pid == 0) {
        const int full = open("/dev/full", O_WRONLY);
        if (chdir(launch.cwd.c_str()) != 0 || full < 0 ||
            dup2(launch.stdout_full ? full : out[1], 1) < 0 || dup2(err[1], 2) < 0) {
            _exit(127);
        }
        close(full);
        for (const int fd : launch.closed) {
            close(fd);
        }
        const rlimit limit{launch.file_limit, launch.file_limit};
        std::vector<char*> argv;
        for (const std::string& word : launch.argv) {
            argv.push_back(const_cast<char*>(word.c_str()));
        }
        argv.push_back(nullptr);
        if (setrlimit(RLIMIT_FSIZE, &limit) == 0) {
            execv(argv[0], argv.data());
        }
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    return {pid, out[0], err[0]};
}

std::string read_all(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n = 0; (n = read(fd, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

// Waits at most RUN_TIMEOUT for the process to end, killing it after that; returns its exit
// status, or 128 + the signal that ended it.
int wait_for(pid_t pid) {
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "still running after " << RUN_TIMEOUT.count() << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

// Runs the program to its end. The outputs it writes here are small, far below what a pipe holds.
RunResult run_to_end(const Launch& launch) {
    const Started started = start(launch);
    EXPECT_GT(started.pid, 0);
    if (started.pid <= 0) {
        return {-1, "", ""};
    }
    const int status = wait_for(started.pid);
    return {status, read_all(started.out), read_all(started.err)};
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "snake_programs_" + std::to_string(getpid()) + "_" + info->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::path(::testing::TempDir()) / name;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// An answer to --help, --version or --print-keys, and where standard output goes.
struct Answer {
    const char* name;
    const char* program;
    const char* option;
    bool stdout_full;
    bool stdout_closed;
    int status;
    const char* out_start;
    const char* err;
};

const Answer ANSWERS[] = {
    {"SnakeHelp", SNAKE_PROGRAM, "--help", false, false, 0, "usage: snake [--help]", ""},
    {"SnakeVersion", SNAKE_PROGRAM, "--version", false, false, 0, "snake ", ""},
    {"SnakeHelpOnFullDevice", SNAKE_PROGRAM, "--help", true, false, 1, "",
     "snake: --help: cannot write to standard output: No space left on device\n"},
    {"SnakeVersionOnFullDevice", SNAKE_PROGRAM, "--version", true, false, 1, "",
     "snake: --version: cannot write to standard output: No space left on device\n"},
    {"SnakeHelpWithStdoutClosed", SNAKE_PROGRAM, "--help", false, true, 1, "",
     "snake: --help: cannot write to standard output: Bad file descriptor\n"},
    {"SnakeVersionWithStdoutClosed", SNAKE_PROGRAM, "--version", false, true, 1, "",
     "snake: --version: cannot write to standard output: Bad file descriptor\n"},
    {"SnakePrintKeys", SNAKE_PROGRAM, "--print-keys", false, false, 0, "# Snake's keys", ""},
    {"SnakePrintKeysOnFullDevice", SNAKE_PROGRAM, "--print-keys", true, false, 1, "",
     "snake: --print-keys: cannot write to standard output: No space left on device\n"},
    {"SnakePrintKeysWithStdoutClosed", SNAKE_PROGRAM, "--print-keys", false, true, 1, "",
     "snake: --print-keys: cannot write to standard output: Bad file descriptor\n"},
    {"FontconvHelpOnFullDevice", FONTCONV_PROGRAM, "--help", true, false, 1, "",
     "fontconv: --help: cannot write to standard output: No space left on device\n"},
    {"FontconvVersionOnFullDevice", FONTCONV_PROGRAM, "--version", true, false, 1, "",
     "fontconv: --version: cannot write to standard output: No space left on device\n"},
    {"FontconvHelpWithStdoutClosed", FONTCONV_PROGRAM, "--help", false, true, 1, "",
     "fontconv: --help: cannot write to standard output: Bad file descriptor\n"},
    {"FontconvVersionWithStdoutClosed", FONTCONV_PROGRAM, "--version", false, true, 1, "",
     "fontconv: --version: cannot write to standard output: Bad file descriptor\n"},
};

class AnswerTest : public ProgramTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnswerTest, SucceedsOnlyWhenItsOutputIsWritten) {
    const Answer& answer = GetParam();
    Launch launch;
    launch.argv = {answer.program, answer.option};
    launch.stdout_full = answer.stdout_full;
    if (answer.stdout_closed) {
        launch.closed = {1};
    }
    const RunResult result = run_to_end(launch);
    EXPECT_EQ(result.status, answer.status);
    EXPECT_THAT(result.out, StartsWith(answer.out_start));
    if (*answer.out_start == '\0') {
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, answer.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, AnswerTest, ::testing::ValuesIn(ANSWERS),
                         [](const auto& info) { return std::string(info.param.name); });

// Where descriptor fd of process pid leads; empty when it is closed.
std::string descriptor_target(pid_t pid, int fd) {
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
        .string();
}

struct ClosedStreams {
    const char* name;
    std::set<int> closed;
};

const ClosedStreams CLOSED_STREAMS[] = {
    {"Input", {0}},
    {"Error", {2}},
    {"OutputAndError", {1, 2}},
    {"All", {0, 1, 2}},
};

class ClosedStreamsTest : public ProgramTest,
                          public ::testing::WithParamInterface<ClosedStreams> {};

TEST_P(ClosedStreamsTest, SnakeOpensThemOnDevNullBeforeItsRecord) {
    const fs::path record = dir_ / "game.rec";
    Launch launch;
    launch.argv = {SNAKE_PROGRAM, "--record", record.string()};
    launch.closed = GetParam().closed;
    const Started game = start(launch);
    ASSERT_GT(game.pid, 0);
    // The game runs on the dummy video driver until it is stopped; its header shows it started.
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    std::error_code error;
    while (fs::file_size(record, error) == 0 || error) {
        if (std::chrono::steady_clock::now() > deadline) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::vector<std::string> targets;
    for (int fd = 0; fd <= 2; ++fd) {
        targets.push_back(descriptor_target(game.pid, fd));
    }
    kill(game.pid, SIGKILL);
    wait_for(game.pid);
    close(game.out);
    close(game.err);
    ASSERT_FALSE(error) << "the game never wrote its record";
    for (int fd = 0; fd <= 2; ++fd) {
        EXPECT_NE(targets[fd], record.string()) << "descriptor " << fd;
        if (GetParam().closed.contains(fd)) {
            EXPECT_EQ(targets[fd], "/dev/null") << "descriptor " << fd;
        }
    }
    // Nothing meant for a stream landed in the record.
    std::ifstream in(record);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "snake-record 2");
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedStreamsTest, ::testing::ValuesIn(CLOSED_STREAMS),
                         [](const auto& info) { return std::string(info.param.name); });

// The names and contents of the files in dir.
std::vector<std::pair<std::string, std::string>> files_in(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        files.emplace_back(entry.path().filename().string(), bytes.str());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// On a machine without any sound (no device, server or ALSA configuration of the system's, none
// in the test's own home and runtime folders, no variable naming any), a game's standard error
// holds the game's own "no sound" line and nothing before it from a sound library.
TEST_F(ProgramTest, SnakeWithoutAnySoundSaysSoInOneLine) {
    for (const char* system_sound : {"/dev/snd", "/dev/dsp", "/etc/asound.conf", "/etc/alsa/conf.d",
                                     "/run/pulse/native", "/tmp/sndio"}) {
        if (fs::exists(system_sound)) {
            GTEST_SKIP() << "this machine has " << system_sound;
        }
    }
    std::ofstream(dir_ / "short.rec") << "snake-record 2\nprogram " SNAKE_VERSION "\nclose 2\n";
    Launch launch;
    launch.argv = {"/usr/bin/env"};
    for (const char* variable :
         {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER", "PULSE_RUNTIME_PATH", "PIPEWIRE_REMOTE",
          "ALSA_CONFIG_PATH", "AUDIODEVICE"}) {
        launch.argv.insert(launch.argv.end(), {"-u", variable});
    }
    launch.argv.insert(launch.argv.end(),
                       {"HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + dir_.string(), SNAKE_PROGRAM,
                        "--replay", (dir_ / "short.rec").string()});
    const RunResult result = run_to_end(launch);
    EXPECT_EQ(result.status, 1);  // the replayed window was closed
    EXPECT_EQ(result.err,
              "snake: no sound: no sound device or sound server found (and SDL_AUDIODRIVER is "
              "unset); the game plays silently\n");
}

TEST_F(ProgramTest, FontconvUnderAFileSizeLimitSaysSoAndLeavesTheFolderAsItWas) {
    fs::copy_file(STRIP_FILE, dir_ / "font2.bmp");
    std::ofstream(dir_ / "bitmap-pc.txt") << "previous table\n";
    const auto before = files_in(dir_);
    Launch launch;
    launch.argv = {FONTCONV_PROGRAM};
    launch.cwd = dir_;
    launch.file_limit = 1000;  // far less than either table
    const RunResult result = run_to_end(launch);
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr("fontconv: bitmap-pc.txt: "));
    EXPECT_THAT(result.err, HasSubstr("File too large"));
    EXPECT_EQ(files_in(dir_), before);
}

TEST_F(ProgramTest, FontconvWithAllStreamsClosedConvertsAsUsual) {
    fs::copy_file(STRIP_FILE, dir_ / "font2.bmp");
    Launch launch;
    launch.argv = {FONTCONV_PROGRAM};
    launch.cwd = dir_;
    ASSERT_EQ(run_to_end(launch).status, 0);
    const auto expected = files_in(dir_);
    fs::remove(dir_ / "bitmap-pc.txt");
    fs::remove(dir_ / "bitmap-fpga.txt");
    launch.closed = {0, 1, 2};
    EXPECT_EQ(run_to_end(launch).status, 0);
    EXPECT_EQ(files_in(dir_), expected);
}

}  // namespace
