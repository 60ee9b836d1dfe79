// What the tests of a real run's sound share: the events a record makes, found by replaying it
// fast in a child of the test with an observer of the flow, and the audio a run wrote on SDL's
// disk driver checked against the mix of those events' effects.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/game_events.h"

inline constexpr int STEREO = 2;

// An event of a record's replay: the process_event call it came in, the games that ended
// before it, and the event.
struct LoggedEvent {
    unsigned long call;
    int games_before;
    GameEvent event;
};

// Replays the record fast in a child (a death test), logging every event into the file log;
// returns them in order.
std::vector<LoggedEvent> events_of_record(const std::string& record, const std::string& log);

// The wall-clock time of an event's frame from the program's first frame, for a record played
// at its own pace: frames are paced at FRAMES_PER_SECOND, and every game that ended before
// paused for its clearing animation.
double event_time(const LoggedEvent& e);

// The 16-bit stereo samples of a raw audio file, as the disk driver writes them.
std::vector<std::int16_t> read_samples(const std::string& path);

// Finds where each event's effect starts in written (frames long) and checks that written is
// the mix of exactly those effects, one each, and silence outside them: no effect missing, none
// twice, nothing else. Each effect's start is where the audio first differs from the mix of
// the effects before it (or a frame or two before). The starts, in frames, go to starts.
::testing::AssertionResult audio_is_the_effects(const std::vector<LoggedEvent>& events,
                                                const std::vector<std::int16_t>& written,
                                                std::vector<std::size_t>& starts);
