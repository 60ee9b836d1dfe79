// The real game program where no display answers: it must end at once, saying so, instead of
// running for ever on a video driver that shows nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "case_names.h"
#include "child_process.h"
#include "x_session.h"

namespace {

using case_names::PrintTo;

using std::chrono::milliseconds;

// The game gives up at once, within a second or two; three times that. How fast it gives up is
// measured by bench/e2e.
constexpr milliseconds NO_DISPLAY_TIMEOUT{6000};
// A game that runs reaches its record's first mark, a second in, well within this.
constexpr milliseconds RUNNING_TIMEOUT{30000};

// In a case's environment, "DISPLAY=@" stands for a display where no server answers: the
// number of a private Xvfb, which listens on no TCP port, reached over TCP.
constexpr const char* NO_SERVER_THERE = "DISPLAY=@";

struct NoDisplay {
    const char* name;
    std::vector<std::string> env;  // as for ProgramSetup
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

TEST_P(NoDisplayTest, EndsWithStatus1AndSaysSo) {
    const std::string record = (dir_ / "game.rec").string();
    std::vector<std::string> env = {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
    XServer server;
    for (const std::string& entry : GetParam().env) {
        if (entry == NO_SERVER_THERE) {
            ASSERT_TRUE(server.start("640x480"));
            env.push_back("DISPLAY=127.0.0.1:" + std::to_string(server.display_number));
        } else {
            env.push_back(entry);
        }
    }
    const ProgramRun run =
        run_child({.argv = {SNAKE_PROGRAM, "--record", record}, .env = env}, NO_DISPLAY_TIMEOUT);
    const ProcessEnd& end = run.end;
    ASSERT_TRUE(end.ended) << "still running " << NO_DISPLAY_TIMEOUT.count() << " ms later";
    ASSERT_TRUE(end.exited) << "killed by signal " << end.status;
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(run.err.find("snake: no display could be opened"), std::string::npos) << run.err;
    // The run ended before its first frame: the record it created is gone again.
    EXPECT_FALSE(std::filesystem::exists(record));
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplay{"Unset", {"DISPLAY"}},
                                           NoDisplay{"WithoutServer", {NO_SERVER_THERE}}),
                         case_names::by_name);

// A driver that shows nothing, asked for on purpose (as the tests ask for "dummy"): the game runs,
// its record reaching the first mark a second in, and is still running then.
class AskedInvisibleDriver : public NoDisplayTest {};

TEST_P(AskedInvisibleDriver, KeepsTheGameRunning) {
    const std::string record = (dir_ / "game.rec").string();
    std::vector<std::string> env = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"};
    env.insert(env.end(), GetParam().env.begin(), GetParam().env.end());
    Child game;
    ASSERT_TRUE(start_child(game, {.argv = {SNAKE_PROGRAM, "--record", record}, .env = env}));
    const auto deadline = Clock::now() + RUNNING_TIMEOUT;
    while (read_file(record).find("\ncall 60 ") == std::string::npos && Clock::now() < deadline &&
           !wait_child(game, milliseconds{0}).ended) {
        pause_between_polls();
    }
    EXPECT_FALSE(wait_child(game, milliseconds{0}).ended)
        << "ended with " << game.end.code() << ": " << child_stderr(game);
    EXPECT_NE(read_file(record).find("\ncall 60 "), std::string::npos) << "no second of play";
    stop_child(game);
}

INSTANTIATE_TEST_SUITE_P(Drivers, AskedInvisibleDriver,
                         ::testing::Values(NoDisplay{"Offscreen", {"SDL_VIDEODRIVER=offscreen"}},
                                           NoDisplay{"OffscreenInAList",
                                                     {"SDL_VIDEODRIVER=x11,OFFSCREEN"}},
                                           NoDisplay{"Dummy", {"SDL_VIDEODRIVER=dummy"}}),
                         case_names::by_name);

}  // namespace
