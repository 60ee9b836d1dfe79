// Playing a record back: its messages and exit statuses over the rules' checks.
#include "flow/replay.h"

#include <cstdio>
#include <cstring>

#include "platform/record_read.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "version.h"

namespace {

// Loads a record, checks it and makes it the key source, then turns what the replay finds at a
// call into a message and an exit status. begin_replay comes first: it reads the text, reports
// faults and a differing version, and sets key_source only when the record loaded. From then on
// replay_call_started answers for each call it is given, naming the path that begin_replay stored.
constexpr int PATH_LIMIT = 4096;
char replay_path[PATH_LIMIT];

// Tells what the replay found at the start of call, and returns RUN_GOES_ON or the status the
// program ends with.
int replay_call_started(unsigned long call) {
    unsigned long at = 0;
    switch (replay_call(call, at)) {
        case ReplayFinding::goes_on:
            return RUN_GOES_ON;
        case ReplayFinding::out_of_step:
            fprintf(stderr,
                    "snake: %s: call %lu: the game went out of step with the record (recorded by "
                    "snake %s, this is snake %s)\n",
                    replay_path, at, replay_recorded_by(), SNAKE_VERSION);
            return 2;
        case ReplayFinding::ended_early:
            fprintf(stderr,
                    "snake: %s: the record ends early, at call %lu: the recorded run ended without "
                    "closing its window\n",
                    replay_path, at);
            return 1;
        case ReplayFinding::network_game_ended:
            fprintf(stderr, "snake: %s: the network game ended at call %lu; the record ends here\n",
                    replay_path, at);
            return 1;
        case ReplayFinding::closed:
            return 1;
    }
    return 1;
}

// A replay is the key source; it has no key_down, so real key-downs are dropped.
constexpr key_ops REPLAY = {replay_call_started, nullptr, nullptr, false};

}  // namespace

bool begin_replay(const char* path) {
    long length = 0;
    const std::unique_ptr<char[]> text = read_record(path, length);
    if (text == nullptr) {
        return false;
    }
    ReplayLoad found;
    const bool loaded = load_replay(text.get(), static_cast<std::size_t>(length), found);
    // Checked before loaded, so a record of another version that also fails to load gets both
    // messages. Without a header there is no recorded version to compare.
    if (found.header_read && std::strcmp(replay_recorded_by(), SNAKE_VERSION) != 0) {
        fprintf(stderr,
                "snake: %s: recorded by snake %s, this is snake %s: the replay may diverge\n", path,
                replay_recorded_by(), SNAKE_VERSION);
    }
    if (!loaded) {
        // A fault line of 0 stands for a fault that belongs to no line, so the message names the
        // file alone.
        if (found.fault_line > 0) {
            fprintf(stderr, "snake: %s:%ld: %s\n", path, found.fault_line, found.fault);
        } else {
            fprintf(stderr, "snake: %s: %s\n", path, found.fault);
        }
        return false;
    }
    if (found.cut_short_line > 0) {
        fprintf(stderr,
                "snake: %s:%ld: the record is cut short in this line; it plays up to the line "
                "before\n",
                path, found.cut_short_line);
    }
    // Copied because the messages of replay_call_started need the path after this function has
    // returned. A path longer than 4095 characters is cut there and still terminated.
    snprintf(replay_path, sizeof replay_path, "%s", path);
    key_source = &REPLAY;
    return true;
}
