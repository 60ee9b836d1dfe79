// The sound of a real run: the snake program replays a short record at normal speed on SDL's
// disk audio driver, and the audio it writes must be the effects of the record's events, in
// their order, at their times, and silence everywhere else.
//
// The events the record makes are found first by replaying it fast in a child of this test, with
// an observer of the flow that logs each frame's events and their frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/graphics.h"
#include "platform/pacing.h"
#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "replay_support.h"
#include "rules/game_events.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "sound_check.h"
#include "version.h"

extern char** environ;

namespace {

// How far a sound may be from its frame's time, after the first: a frame, an audio buffer of
// 1024 frames and the disk driver's clock, which runs about 1% apart from the game's, come to
// 80 ms and 2% on an idle machine; three times that, so that a busy one passes too. The
// effects' order and the audio's every sample are checked exactly.
constexpr double TIME_TOLERANCE_S = 3 * 0.08;
constexpr double DRIFT_TOLERANCE = 3 * 0.02;

// Runs the real program's replay of record with the dummy video driver, the audio driver and
// the further variables given, and none of this process's other SDL variables; how it ended and
// what it wrote. The records last at most about ten seconds; a run that hangs is stopped.
ProgramRun run_snake(const std::string& record, const std::string& audio_driver,
                     std::vector<std::string> env) {
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.starts_with("SDL_")) {
            env.insert(env.begin(), entry.substr(0, entry.find('=')));
        }
    }
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=" + audio_driver);
    return run_child({.argv = {SNAKE_PROGRAM, "--replay", record}, .env = env},
                     std::chrono::milliseconds{60000});
}

TEST(SoundOfARealRun, WrittenAudioHasTheRecordsEffectsAtTheirTimesAndSilenceElsewhere) {
    const std::string record = std::string(GOLDEN_DIR) + "/sound_events.record";
    const std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("snake_sound_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::vector<LoggedEvent> events = events_of_record(record, (dir / "events").string());
    // The record: a one-player game on level 0 whose snake runs into the border and stays until
    // its energy runs low and out; the same level again, stopped at once, until F6.
    using Kind = GameEventKind;
    const std::vector<Kind> kinds = {
        Kind::game_started, Kind::snake_stopped, Kind::energy_low,    Kind::energy_exhausted,
        Kind::game_started, Kind::snake_stopped, Kind::level_changed, Kind::game_started};
    std::vector<Kind> made;
    for (const LoggedEvent& e : events) {
        made.push_back(e.event.kind);
    }
    ASSERT_EQ(made, kinds) << "the record no longer makes the events it was made for";

    const std::string audio = (dir / "audio.raw").string();
    // The disk driver waits SDL_DISKAUDIODELAY ms between two buffers: SDL 2's waits a buffer's
    // length unless told, the classic SDL 1.2's 150 ms, so the wait is set to a buffer's length.
    const std::string delay_ms = std::to_string(1000 * AUDIO_BUFFER_FRAMES / SOUND_RATE);
    const ProgramRun run =
        run_snake(record, "disk", {"SDL_DISKAUDIOFILE=" + audio, "SDL_DISKAUDIODELAY=" + delay_ms});
    ASSERT_EQ(run.code(), 1) << run.err;
    const std::vector<std::int16_t> written = read_samples(audio);
    const std::size_t frames = written.size() / STEREO;
    ASSERT_GT(frames, static_cast<std::size_t>(SOUND_RATE * 5)) << "too little audio written";

    std::vector<std::size_t> starts;
    ASSERT_TRUE(audio_is_the_effects(events, written, starts));
    // Each effect sounds at its frame's time, measured from the first.
    for (std::size_t k = 1; k < events.size(); ++k) {
        const double expected = event_time(events[k]) - event_time(events[0]);
        const double heard = static_cast<double>(starts[k] - starts[0]) / SOUND_RATE;
        EXPECT_NEAR(heard, expected, TIME_TOLERANCE_S + DRIFT_TOLERANCE * expected)
            << "event " << k << " of call " << events[k].call;
    }
    std::filesystem::remove_all(dir);
}

// The lines of text that start with prefix.
int lines_starting(const std::string& text, const std::string& prefix) {
    std::istringstream in(text);
    int count = 0;
    for (std::string line; std::getline(in, line);) {
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

TEST(SoundOfARealRun, WithoutASoundDeviceTheGamePlaysOnSayingSoOnce) {
    const std::string dir = ::testing::TempDir();
    const std::string record = dir + "snake_silent_" + std::to_string(getpid()) + ".record";
    {
        std::FILE* out = std::fopen(record.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("snake-record 1\nprogram " SNAKE_VERSION "\nkey 5 282\nclose 40\n", out);
        std::fclose(out);
    }
    const ProgramRun run = run_snake(record, "no-such-driver", {});
    const std::string& said = run.err;
    std::remove(record.c_str());
    EXPECT_EQ(run.code(), 1) << said;
    EXPECT_EQ(lines_starting(said, "snake: "), 1) << said;
    EXPECT_EQ(lines_starting(said, "snake: no sound"), 1) << said;
}

}  // namespace
