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

#include "graphics.h"
#include "platform/pacing.h"
#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "replay_support.h"
#include "rules/game_events.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "version.h"

extern char** environ;

namespace {

// Where the flow's observer logs the events of the child's fast replay.
std::FILE* event_log = nullptr;
int games_ended = 0;

// Logs the events of a frame, as they go to the mixer.
void log_frame_events(const GameEventList& events) {
    for (int k = 0; event_log != nullptr && k < events.count; ++k) {
        const GameEvent& e = events.events[k];
        std::fprintf(event_log, "%lu %d %d %d %d\n", process_event_calls, games_ended,
                     int{e.player}, static_cast<int>(e.kind), int{e.detail});
    }
}

void count_game_end() {
    ++games_ended;
}

constexpr flow_ops EVENT_LOGGER = {log_frame_events, count_game_end};

}  // namespace

namespace {

constexpr int CLEARING_PASSES = 5;
constexpr int STEREO = 2;
// How far a sound may be from its frame's time, after the first: a frame, an audio buffer of
// 1024 frames and the disk driver's clock, which runs about 1% apart from the game's, come to
// 80 ms and 2% on an idle machine; three times that, so that a busy one passes too. The
// effects' order and the audio's every sample are checked exactly.
constexpr double TIME_TOLERANCE_S = 3 * 0.08;
constexpr double DRIFT_TOLERANCE = 3 * 0.02;

struct LoggedEvent {
    unsigned long call;
    int games_before;
    GameEvent event;
};

// Replays the record fast in a child, logging every event; returns them in order.
std::vector<LoggedEvent> events_of_record(const std::string& record, const std::string& log) {
    EXPECT_EXIT(
        {
            event_log = std::fopen(log.c_str(), "w");
            std::setvbuf(event_log, nullptr, _IOLBF, 0);
            flow_observer = &EVENT_LOGGER;
            std::exit(run_program({"--replay", record, "--fast"}));
        },
        ::testing::ExitedWithCode(1), "");
    std::vector<LoggedEvent> events;
    std::FILE* in = std::fopen(log.c_str(), "r");
    if (in == nullptr) {
        return events;
    }
    LoggedEvent e{};
    int player = 0;
    int kind = 0;
    int detail = 0;
    while (std::fscanf(in, "%lu %d %d %d %d", &e.call, &e.games_before, &player, &kind, &detail) ==
           5) {
        e.event = {static_cast<std::int8_t>(player), static_cast<GameEventKind>(kind),
                   static_cast<std::int16_t>(detail)};
        events.push_back(e);
    }
    std::fclose(in);
    return events;
}

// The wall-clock time of an event's frame from the program's first frame: frames are paced at
// FRAMES_PER_SECOND, and every game that ended before paused for its clearing animation.
double event_time(const LoggedEvent& e) {
    return static_cast<double>(e.call - 1) / FRAMES_PER_SECOND +
           e.games_before * CLEARING_PASSES * CLEARING_PAUSE_MS / 1000.0;
}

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

std::vector<std::int16_t> read_samples(const std::string& path) {
    const std::string bytes = read_file(path);
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

// The audio the mixer makes when each of the first starts.size() events starts at its frame
// of starts; frames long.
std::vector<std::int16_t> mix_events(const std::vector<LoggedEvent>& events,
                                     const std::vector<std::size_t>& starts, std::size_t frames) {
    reset_sound_mixer();
    std::vector<std::int16_t> out(frames * STEREO, 0);
    std::size_t done = 0;
    for (std::size_t k = 0; k <= starts.size(); ++k) {
        const std::size_t until = k < starts.size() ? starts[k] : frames;
        mix_sound(out.data() + done * STEREO, static_cast<int>(until - done));
        done = until;
        if (k < starts.size()) {
            GameEventList one{};
            one.events[one.count++] = events[k].event;
            queue_sound_events(one);
        }
    }
    return out;
}

// The first frame from which a and b differ, or frames when they never do.
std::size_t first_difference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b,
                             std::size_t from) {
    std::size_t f = from;
    while (f * STEREO < a.size() && a[f * STEREO] == b[f * STEREO] &&
           a[f * STEREO + 1] == b[f * STEREO + 1]) {
        ++f;
    }
    return f;
}

// The length of the effect an event sounds, in frames.
std::size_t effect_frames(const GameEvent& event) {
    GameEventList one{};
    one.events[one.count++] = event;
    reset_sound_mixer();
    queue_sound_events(one);
    std::vector<std::int16_t> out(SOUND_RATE * STEREO);
    mix_sound(out.data(), SOUND_RATE);
    std::size_t last = 0;
    for (std::size_t f = 0; f < SOUND_RATE; ++f) {
        if (out[f * STEREO] != 0 || out[f * STEREO + 1] != 0) {
            last = f + 1;
        }
    }
    return last;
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

    render_sound_effects();
    set_sound_muted(false);
    // Each effect's start: where the audio first differs from the mix of the effects before it.
    // An effect starts from silence, so that is its start or the frame after; the start that
    // makes the mix follow the audio longest is taken.
    std::vector<std::size_t> starts;
    for (std::size_t k = 0; k < events.size(); ++k) {
        SCOPED_TRACE("event " + std::to_string(k) + " of call " + std::to_string(events[k].call));
        if (k > 0 && events[k].call == events[k - 1].call &&
            events[k].games_before == events[k - 1].games_before) {
            starts.push_back(starts.back());
            continue;
        }
        const std::size_t from = starts.empty() ? 0 : starts.back();
        const std::size_t d = first_difference(mix_events(events, starts, frames), written, from);
        ASSERT_LT(d, frames) << "the effect never sounds";
        std::size_t best = d;
        std::size_t best_reach = 0;
        for (std::size_t c = d; c + 2 >= d && c >= from; --c) {
            starts.push_back(c);
            const std::size_t reach =
                first_difference(mix_events(events, starts, frames), written, from);
            starts.pop_back();
            if (reach > best_reach) {
                best = c;
                best_reach = reach;
            }
            if (c == 0) {
                break;
            }
        }
        starts.push_back(best);
    }
    // The whole written audio is the mix of those effects and nothing else.
    EXPECT_EQ(first_difference(mix_events(events, starts, frames), written, 0), frames)
        << "the audio differs from the record's effects";
    // Outside the effects, every frame is silence.
    std::size_t silent_from = 0;
    for (std::size_t k = 0; k <= events.size(); ++k) {
        const std::size_t until = k < events.size() ? starts[k] : frames;
        for (std::size_t f = silent_from; f < until; ++f) {
            ASSERT_EQ(written[f * STEREO] | written[f * STEREO + 1], 0)
                << "sound at " << f << " before event " << k;
        }
        if (k < events.size()) {
            silent_from = std::max(silent_from, starts[k] + effect_frames(events[k].event));
        }
    }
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
