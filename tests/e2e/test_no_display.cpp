// The real game program where no display answers: it must end at once, saying so, instead of
// running for ever on a video driver that shows nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "x_session.h"

namespace {

using case_names::PrintTo;

using std::chrono::milliseconds;

// The game must give up this fast.
constexpr milliseconds NO_DISPLAY_TIMEOUT{2000};

// A display name that no X server on this machine serves: no socket and no lock file for it.
std::string display_without_server() {
    for (int n = 4000; n < 4100; ++n) {
        const std::string number = std::to_string(n);
        if (!std::filesystem::exists("/tmp/.X11-unix/X" + number) &&
            !std::filesystem::exists("/tmp/.X" + number + "-lock")) {
            return ":" + number;
        }
    }
    return ":4099";
}

struct NoDisplay {
    const char* name;
    std::vector<std::string> env;  // as for spawn_program
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplay> {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("snake_no_display_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
};

TEST_P(NoDisplayTest, EndsWithStatus1AndSaysSoWithinTwoSeconds) {
    const std::string record = (dir_ / "game.rec").string();
    const std::string said = (dir_ / "stderr.txt").string();
    std::vector<std::string> env = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    const pid_t pid = spawn_program(
        {"/bin/sh", "-c", "exec \"$0\" --record \"$1\" 2>\"$2\"", SNAKE_PROGRAM, record, said},
        env);
    ASSERT_GT(pid, 0);
    const ProcessEnd end = wait_for_end(pid, NO_DISPLAY_TIMEOUT);
    if (!end.ended) {
        stop_process(pid);
    }
    ASSERT_TRUE(end.ended) << "still running " << NO_DISPLAY_TIMEOUT.count() << " ms later";
    ASSERT_TRUE(end.exited) << "killed by signal " << end.status;
    EXPECT_EQ(end.status, 1);
    std::ifstream in(said);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("snake: no display could be opened"), std::string::npos)
        << text.str();
    // The run ended before its first frame: the record it created is gone again.
    EXPECT_FALSE(std::filesystem::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplay{"Unset", {"DISPLAY"}},
                                           NoDisplay{"WithoutServer",
                                                     {"DISPLAY=" + display_without_server()}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A driver that shows nothing, asked for on purpose (as the tests ask for "dummy"): the game runs.
class AskedInvisibleDriver : public ::testing::TestWithParam<NoDisplay> {};

TEST_P(AskedInvisibleDriver, KeepsTheGameRunning) {
    std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    const pid_t pid = spawn_program({SNAKE_PROGRAM}, env);
    ASSERT_GT(pid, 0);
    const ProcessEnd end = wait_for_end(pid, NO_DISPLAY_TIMEOUT);
    stop_process(pid);
    EXPECT_FALSE(end.ended) << "ended with " << end.status;
}

INSTANTIATE_TEST_SUITE_P(Drivers, AskedInvisibleDriver,
                         ::testing::Values(NoDisplay{"Offscreen", {"SDL_VIDEODRIVER=offscreen"}},
                                           NoDisplay{"OffscreenInAList",
                                                     {"SDL_VIDEODRIVER=x11,OFFSCREEN"}},
                                           NoDisplay{"Dummy", {"SDL_VIDEODRIVER=dummy"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
