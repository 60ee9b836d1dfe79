// How fast the real game ends, or ends a session, when it must: the figures that the end-to-end
// tests only bound (at three times the promise), measured here from the event to the end.
// Each iteration starts a game of its own under a private Xvfb; only the wait is timed.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "child_process.h"
#include "x_session.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds END_TIMEOUT{30000};

double seconds_since(Clock::time_point began) {
    return std::chrono::duration<double>(Clock::now() - began).count();
}

// The window manager's close request on the title screen, until the program has ended.
void BM_CloseRequestEndsTheProgram(benchmark::State& state) {
    for (auto _ : state) {
        GameSession session;
        if (!session.start(SNAKE_PROGRAM, {.args = {"--scale", "1"}})) {
            state.SkipWithError("the game did not start");
            return;
        }
        const auto began = Clock::now();
        session.send_close_request();
        if (!session.wait_for_game_end(END_TIMEOUT).ended) {
            state.SkipWithError("the game did not end");
            return;
        }
        state.SetIterationTime(seconds_since(began));
    }
}
BENCHMARK(BM_CloseRequestEndsTheProgram)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The X server killed under the title screen, until the program has ended.
void BM_LostDisplayEndsTheProgram(benchmark::State& state) {
    for (auto _ : state) {
        GameSession session;
        if (!session.start(SNAKE_PROGRAM, {.args = {"--scale", "1"}})) {
            state.SkipWithError("the game did not start");
            return;
        }
        session.release_display();
        const auto began = Clock::now();
        kill(session.server.process.pid, SIGKILL);
        if (!session.wait_for_game_end(END_TIMEOUT).ended) {
            state.SkipWithError("the game did not end");
            return;
        }
        state.SetIterationTime(seconds_since(began));
    }
}
BENCHMARK(BM_LostDisplayEndsTheProgram)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The game started where no X server answers, from its start to its end.
void BM_NoDisplayEndsTheProgram(benchmark::State& state) {
    XServer server;  // its number, reached over TCP, where it does not listen
    if (!server.start("640x480")) {
        state.SkipWithError("no Xvfb");
        return;
    }
    for (auto _ : state) {
        const auto began = Clock::now();
        const ProgramRun run =
            run_child({.argv = {SNAKE_PROGRAM},
                       .env = {"DISPLAY=127.0.0.1:" + std::to_string(server.display_number),
                               "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "SDL_AUDIODRIVER=dummy"}},
                      END_TIMEOUT);
        if (!run.end.ended) {
            state.SkipWithError("the game did not end");
            return;
        }
        state.SetIterationTime(seconds_since(began));
    }
}
BENCHMARK(BM_NoDisplayEndsTheProgram)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The joining program stopped (SIGSTOP) during a two-player game, until the host says on
// standard error that the session ended: the README promises an end within 6 s of silence.
void BM_SilentJoinerEndsTheHostsSession(benchmark::State& state) {
    for (auto _ : state) {
        GameSession host;
        GameSession join;
        const std::string said = "snake: waiting on port ";
        if (!host.start(SNAKE_PROGRAM, {.args = {"--scale", "1", "--host", "0"}}) ||
            !wait_for_stderr(host.game, said, END_TIMEOUT)) {
            state.SkipWithError("the host did not start");
            return;
        }
        const std::string err = child_stderr(host.game);
        const std::string port =
            std::to_string(std::atoi(err.c_str() + err.find(said) + said.size()));
        if (!join.start(SNAKE_PROGRAM, {.args = {"--scale", "1", "--join", "127.0.0.1:" + port}}) ||
            !wait_for_stderr(host.game, "snake: connected to", END_TIMEOUT) ||
            !host.press_keys({"F2"})) {
            state.SkipWithError("no session began");
            return;
        }
        const auto began = Clock::now();
        kill(join.game.pid, SIGSTOP);
        if (!wait_for_stderr(host.game, "the network game ended", END_TIMEOUT)) {
            kill(join.game.pid, SIGCONT);
            state.SkipWithError("the host's session did not end");
            return;
        }
        state.SetIterationTime(seconds_since(began));
        kill(join.game.pid, SIGCONT);
    }
}
BENCHMARK(BM_SilentJoinerEndsTheHostsSession)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
