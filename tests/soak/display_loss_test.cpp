// The real game under Xvfb, with the X server killed under it: the game must end at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds SERVER_START_LIMIT{10000};
constexpr milliseconds WINDOW_LIMIT{15000};
constexpr milliseconds TOOL_LIMIT{5000};
constexpr milliseconds GAME_START_WAIT{700};
constexpr milliseconds GONE_LIMIT{2000};
constexpr milliseconds POLL_STEP{20};

// Starts argv[0] (looked up on PATH) with DISPLAY set to display, or unchanged when it is empty;
// keep_fd stays open in the child. Returns the child's id, or -1.
pid_t spawn(const char* const argv[], const std::string& display, int keep_fd = -1) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    if (!display.empty()) {
        setenv("DISPLAY", display.c_str(), 1);
    }
    unsetenv("SDL_VIDEODRIVER");
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) {
            close(fd);
        }
    }
    execvp(argv[0], const_cast<char* const*>(argv));
    _exit(127);
}

// Waits up to limit for pid to end. True, with its status, once it has; false if still running.
bool wait_for_end(pid_t pid, milliseconds limit, int* status) {
    const auto until = Clock::now() + limit;
    for (;;) {
        const pid_t done = waitpid(pid, status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) {
            return done == pid;
        }
        if (Clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(POLL_STEP);
    }
}

// Ends pid if it still runs and reaps it.
void stop(pid_t pid) {
    if (pid <= 0) {
        return;
    }
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
}

// Runs a tool to its end within TOOL_LIMIT; true when it exited with status 0.
bool run_tool(const char* const argv[], const std::string& display) {
    const pid_t pid = spawn(argv, display);
    int status = 0;
    if (pid < 0 || !wait_for_end(pid, TOOL_LIMIT, &status)) {
        stop(pid);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An Xvfb on a display number of its own choosing. display stays empty if it did not start.
struct XServer {
    pid_t pid = -1;
    std::string display;

    void start() {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const std::string fd_text = std::to_string(fds[1]);
        const char* const argv[] = {"Xvfb",       "-displayfd", fd_text.c_str(), "-screen", "0",
                                    "640x480x24", "-nolisten",  "tcp",           nullptr};
        pid = spawn(argv, "", fds[1]);
        close(fds[1]);
        ASSERT_GT(pid, 0);
        pollfd ready{fds[0], POLLIN, 0};
        char number[16] = {};
        const auto limit = static_cast<int>(SERVER_START_LIMIT.count());
        if (poll(&ready, 1, limit) == 1 && read(fds[0], number, sizeof number - 1) > 0) {
            number[std::strcspn(number, "\n")] = '\0';
            display = std::string(":") + number;
        }
        close(fds[0]);
        ASSERT_FALSE(display.empty()) << "Xvfb did not report a display";
    }
};

bool window_shown(const std::string& display) {
    const char* const argv[] = {"xdotool", "search", "--name", "^Snake$", nullptr};
    const auto until = Clock::now() + WINDOW_LIMIT;
    while (Clock::now() < until) {
        if (run_tool(argv, display)) {
            return true;
        }
        std::this_thread::sleep_for(milliseconds{100});
    }
    return false;
}

struct DisplayLossCase {
    const char* name;
    bool in_game;  // press F1 first, so the server dies during a one-player game
    int signal;    // what the server is killed with
};

void PrintTo(const DisplayLossCase& c, std::ostream* out) {
    *out << c.name;
}

class DisplayLoss : public ::testing::TestWithParam<DisplayLossCase> {
  protected:
    void TearDown() override {
        stop(game);
        stop(server.pid);
    }
    XServer server;
    pid_t game = -1;
};

TEST_P(DisplayLoss, GameEndsWithinTwoSecondsWithFailureStatus) {
    const DisplayLossCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(server.start());
    const char* const game_argv[] = {SNAKE_PROGRAM, nullptr};
    game = spawn(game_argv, server.display);
    ASSERT_GT(game, 0);
    ASSERT_TRUE(window_shown(server.display)) << "no Snake window on " << server.display;
    if (c.in_game) {
        const char* const press_f1[] = {"xdotool", "search", "--name", "^Snake$", "windowfocus",
                                        "--sync",  "key",    "F1",     nullptr};
        // Without a window manager the window may not take the focus at the first try.
        bool pressed = false;
        for (int attempt = 0; attempt < 3 && !pressed; ++attempt) {
            pressed = run_tool(press_f1, server.display);
        }
        ASSERT_TRUE(pressed) << "could not press F1 in the game window";
        std::this_thread::sleep_for(GAME_START_WAIT);
    }
    int status = 0;
    ASSERT_FALSE(wait_for_end(game, milliseconds{0}, &status)) << "the game ended by itself";

    ASSERT_EQ(kill(server.pid, c.signal), 0);
    const auto killed_at = Clock::now();
    const bool gone = wait_for_end(game, GONE_LIMIT, &status);
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - killed_at);
    ASSERT_TRUE(gone) << "the game still runs 2 s after the X server was killed";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 0) << "a lost display was reported as success";
    game = -1;
    RecordProperty("gone_after_ms", static_cast<int>(took.count()));
}

constexpr DisplayLossCase CASES[] = {
    {"TitleScreenServerKilled", false, SIGKILL},
    {"TitleScreenServerTerminated", false, SIGTERM},
    {"GameServerKilled", true, SIGKILL},
    {"GameServerTerminated", true, SIGTERM},
};

INSTANTIATE_TEST_SUITE_P(XServerEnds, DisplayLoss, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
