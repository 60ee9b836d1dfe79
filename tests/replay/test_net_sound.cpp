// The sound of a network game whose calls run again: two real games under Xvfb, joined over
// UDP on the loopback interface without input delay, the host's audio on SDL's disk driver.
// Each key of the joining side reaches the host a call or more after the call it acts in, so
// the host runs those calls again; the host's audio must still be each effect of its record's
// events once: none dropped, none repeated, nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/sound_synth.h"
#include "rules/frame_rate.h"
#include "sound_check.h"
#include "x_session.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Far more than any of these takes, so that only a game that never gets there meets them.
constexpr milliseconds STATE_TIMEOUT{30000};
// A round lost by energy: about 8 s of play.
constexpr milliseconds ROUND_TIMEOUT{60000};

// The call of the last whole line of a record, 0 for none.
unsigned long last_call(const std::string& record) {
    const std::string text = read_file(record);
    const std::size_t end = text.rfind('\n');
    if (end == std::string::npos) {
        return 0;
    }
    const std::size_t start = text.rfind('\n', end - 1);
    std::istringstream line(text.substr(start == std::string::npos ? 0 : start + 1));
    std::string word;
    unsigned long call = 0;
    line >> word >> call;
    return call;
}

// The number after "text " in the last line of err that holds text; -1 when none does.
double figure_after(const std::string& err, const std::string& before, const std::string& text) {
    const std::size_t line = err.rfind(before);
    if (line == std::string::npos) {
        return -1;
    }
    const std::size_t at = err.find(text, line);
    return at == std::string::npos ? -1 : std::atof(err.c_str() + at + text.size());
}

TEST(SoundOfANetworkGame, ACallRunAgainNeitherDropsNorRepeatsAnEffect) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                      ("snake_net_sound_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string host_record = (dir / "host.record").string();
    const std::string audio = (dir / "audio.raw").string();
    // The disk driver's wait between two buffers set to a buffer's length (see
    // test_sound_replay.cpp).
    const std::string delay_ms = std::to_string(1000 * AUDIO_BUFFER_FRAMES / SOUND_RATE);
    GameSession host;
    ASSERT_TRUE(host.start(
        SNAKE_PROGRAM,
        {.args = {"--scale", "1", "--host", "0", "--input-delay", "0", "--record", host_record},
         .env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio,
                 "SDL_DISKAUDIODELAY=" + delay_ms}}));
    const std::string said = "snake: waiting on port ";
    ASSERT_TRUE(wait_for_stderr(host.game, said, STATE_TIMEOUT)) << child_stderr(host.game);
    const std::string err = child_stderr(host.game);
    const int port = std::atoi(err.c_str() + err.find(said) + said.size());
    GameSession join;
    ASSERT_TRUE(join.start(SNAKE_PROGRAM,
                           {.args = {"--scale", "1", "--join", "127.0.0.1:" + std::to_string(port),
                                     "--input-delay", "0"}}));
    ASSERT_TRUE(caption_shows(host, "connected to", STATE_TIMEOUT)) << host.window_title();
    ASSERT_TRUE(host.press_keys({"F2"}));
    ASSERT_TRUE(caption_shows(join, "two players", STATE_TIMEOUT)) << join.window_title();
    // Player 2 heads left from the start: the joining side presses its left key again and
    // again, which changes nothing in the game but makes the host run calls again, while both
    // snakes run into the border, stop, run low and out of energy, and the next round begins.
    const auto round_won = [&] {
        const std::string caption = host.window_title();
        return caption.find("QUENDAR 1 : 0 BIXO") != std::string::npos ||
               caption.find("QUENDAR 0 : 1 BIXO") != std::string::npos;
    };
    const auto deadline = Clock::now() + ROUND_TIMEOUT;
    while (!round_won() && Clock::now() < deadline) {
        ASSERT_TRUE(join.press_keys({"Left", "Left", "Left", "Left", "Left"}));
    }
    ASSERT_TRUE(round_won()) << "no round ended: " << host.window_title();
    // The next round begins, its start sounded, and its snakes run on for a second: the host
    // closes while nothing sounds, every call heard so far confirmed and recorded.
    const unsigned long ended_at = last_call(host_record);
    while (last_call(host_record) < ended_at + FRAMES_PER_SECOND && Clock::now() < deadline) {
        ASSERT_TRUE(join.press_keys({"Left", "Left", "Left", "Left", "Left"}));
    }
    ASSERT_TRUE(host.send_close_request());
    ASSERT_TRUE(host.wait_for_game_end(STATE_TIMEOUT).ended);
    const std::string host_said = child_stderr(host.game);
    EXPECT_GT(figure_after(host_said, "snake: network game:", "longest rollback "), 0)
        << "the host ran no call again:\n"
        << host_said;

    const std::vector<LoggedEvent> events =
        events_of_record(host_record, (dir / "events").string());
    ASSERT_GE(events.size(), 4u) << "the record makes too few events to hear";
    const std::vector<std::int16_t> written = read_samples(audio);
    std::vector<std::size_t> starts;
    std::string listed;
    for (const LoggedEvent& e : events) {
        listed +=
            " " + std::to_string(e.call) + ":" + std::to_string(static_cast<int>(e.event.kind));
    }
    EXPECT_TRUE(audio_is_the_effects(events, written, starts)) << "events (call:kind)" << listed;
    std::filesystem::remove_all(dir);
}

}  // namespace
