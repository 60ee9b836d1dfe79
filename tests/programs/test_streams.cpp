// Both programs with their standard streams closed or unwritable and under a file-size limit:
// no file they open takes a stream's place, an answer that cannot be written fails, and a limit
// gives a message instead of a kill.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "case_names.h"
#include "child_process.h"
#include "version.h"

namespace {

using case_names::PrintTo;

using ::testing::HasSubstr;
using ::testing::StartsWith;
namespace fs = std::filesystem;

constexpr std::chrono::milliseconds RUN_TIMEOUT{30000};

// Runs the program to its end; a run that does not end within RUN_TIMEOUT fails the test.
ProgramRun run_to_end(const ProgramSetup& launch) {
    const ProgramRun run = run_child(launch, RUN_TIMEOUT);
    EXPECT_TRUE(run.end.ended) << "still running after " << RUN_TIMEOUT.count() << " ms";
    return run;
}

class ProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "snake_programs_" + std::to_string(getpid()) + "_" + info->name();
        // Parameterized test names contain a slash, as in
        // "SucceedsOnlyWhenItsOutputIsWritten/SnakeHelp", which would otherwise make a nested
        // folder.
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

// ProgramTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class AnswerTest : public ProgramTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(AnswerTest, SucceedsOnlyWhenItsOutputIsWritten) {
    const Answer& answer = GetParam();
    ProgramSetup launch{.argv = {answer.program, answer.option}};
    launch.stdout_full = answer.stdout_full;
    if (answer.stdout_closed) {
        launch.closed = {1};
    }
    const ProgramRun result = run_to_end(launch);
    EXPECT_EQ(result.code(), answer.status);
    EXPECT_THAT(result.out, StartsWith(answer.out_start));
    if (*answer.out_start == '\0') {
        EXPECT_EQ(result.out, "");
    }
    EXPECT_EQ(result.err, answer.err);
}

INSTANTIATE_TEST_SUITE_P(Programs, AnswerTest, ::testing::ValuesIn(ANSWERS), case_names::by_name);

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
    Child game;
    ASSERT_TRUE(start_child(
        game, {.argv = {SNAKE_PROGRAM, "--record", record.string()}, .closed = GetParam().closed}));
    // The game runs on the dummy video driver until it is stopped; its header shows it started.
    const auto deadline = std::chrono::steady_clock::now() + RUN_TIMEOUT;
    std::error_code error;
    while (fs::file_size(record, error) == 0 || error) {
        if (std::chrono::steady_clock::now() > deadline) {
            break;
        }
        pause_between_polls();
    }
    std::vector<std::string> targets;
    for (int fd = 0; fd <= 2; ++fd) {
        targets.push_back(descriptor_target(game.pid, fd));
    }
    stop_child(game);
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
                         case_names::by_name);

// The names and contents of the files in dir.
std::vector<std::pair<std::string, std::string>> files_in(const fs::path& dir) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        files.emplace_back(entry.path().filename().string(), read_file(entry.path()));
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
    const ProgramRun result =
        run_to_end({.argv = {SNAKE_PROGRAM, "--replay", (dir_ / "short.rec").string()},
                    .env = {"SDL_AUDIODRIVER", "AUDIODEV", "PULSE_SERVER", "PULSE_RUNTIME_PATH",
                            "PIPEWIRE_REMOTE", "ALSA_CONFIG_PATH", "AUDIODEVICE",
                            "HOME=" + dir_.string(), "XDG_RUNTIME_DIR=" + dir_.string()}});
    EXPECT_EQ(result.code(), 1);  // the replayed window was closed
    EXPECT_EQ(result.err,
              "snake: no sound: no sound device or sound server found (and SDL_AUDIODRIVER is "
              "unset); the game plays silently\n");
}

TEST_F(ProgramTest, FontconvUnderAFileSizeLimitSaysSoAndLeavesTheFolderAsItWas) {
    fs::copy_file(STRIP_FILE, dir_ / "font2.bmp");
    std::ofstream(dir_ / "bitmap-pc.txt") << "previous table\n";
    const auto before = files_in(dir_);
    const ProgramRun result = run_to_end(
        {.argv = {FONTCONV_PROGRAM}, .cwd = dir_, .file_limit = 1000});  // far less than a table
    EXPECT_EQ(result.code(), 1);
    EXPECT_THAT(result.err, HasSubstr("fontconv: bitmap-pc.txt: "));
    EXPECT_THAT(result.err, HasSubstr("File too large"));
    EXPECT_EQ(files_in(dir_), before);
}

TEST_F(ProgramTest, FontconvWithAllStreamsClosedConvertsAsUsual) {
    fs::copy_file(STRIP_FILE, dir_ / "font2.bmp");
    ProgramSetup launch{.argv = {FONTCONV_PROGRAM}, .cwd = dir_};
    ASSERT_EQ(run_to_end(launch).code(), 0);
    const auto expected = files_in(dir_);
    fs::remove(dir_ / "bitmap-pc.txt");
    fs::remove(dir_ / "bitmap-fpga.txt");
    launch.closed = {0, 1, 2};
    EXPECT_EQ(run_to_end(launch).code(), 0);
    EXPECT_EQ(files_in(dir_), expected);
}

}  // namespace
