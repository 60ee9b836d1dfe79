// What the tests of a real run's sound share.
#include "sound_check.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "child_process.h"
#include "flow/graphics.h"
#include "platform/pacing.h"
#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "replay_support.h"
#include "rules/keys.h"
#include "rules/record.h"

namespace {

constexpr int CLEARING_PASSES = 5;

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

}  // namespace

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

double event_time(const LoggedEvent& e) {
    return static_cast<double>(e.call - 1) / FRAMES_PER_SECOND +
           e.games_before * CLEARING_PASSES * CLEARING_PAUSE_MS / 1000.0;
}

std::vector<std::int16_t> read_samples(const std::string& path) {
    const std::string bytes = read_file(path);
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

::testing::AssertionResult audio_is_the_effects(const std::vector<LoggedEvent>& events,
                                                const std::vector<std::int16_t>& written,
                                                std::vector<std::size_t>& starts) {
    const std::size_t frames = written.size() / STEREO;
    render_sound_effects();
    set_sound_muted(false);
    // An effect starts from silence, so the first difference is its start or the frame after;
    // the start that makes the mix follow the audio longest is taken. Effects of one call
    // start together.
    starts.clear();
    for (std::size_t k = 0; k < events.size(); ++k) {
        if (k > 0 && events[k].call == events[k - 1].call &&
            events[k].games_before == events[k - 1].games_before) {
            starts.push_back(starts.back());
            continue;
        }
        const std::size_t from = starts.empty() ? 0 : starts.back();
        const std::size_t d = first_difference(mix_events(events, starts, frames), written, from);
        if (d >= frames) {
            return ::testing::AssertionFailure() << "the effect of event " << k << " (call "
                                                 << events[k].call << ") never sounds";
        }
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
    const std::size_t differs = first_difference(mix_events(events, starts, frames), written, 0);
    if (differs != frames) {
        return ::testing::AssertionFailure()
               << "the audio differs from the effects of the " << events.size()
               << " events from frame " << differs << " of " << frames;
    }
    // Outside the effects, every frame is silence.
    std::size_t silent_from = 0;
    for (std::size_t k = 0; k <= events.size(); ++k) {
        const std::size_t until = k < events.size() ? starts[k] : frames;
        for (std::size_t f = silent_from; f < until; ++f) {
            if ((written[f * STEREO] | written[f * STEREO + 1]) != 0) {
                return ::testing::AssertionFailure() << "sound at " << f << " before event " << k;
            }
        }
        if (k < events.size()) {
            silent_from = std::max(silent_from, starts[k] + effect_frames(events[k].event));
        }
    }
    return ::testing::AssertionSuccess();
}
