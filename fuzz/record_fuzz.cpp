// Fuzz target: arbitrary bytes as a record through the replay parser and, when it is accepted,
// its keys through the real game flow for a few thousand process_event calls on SDL's dummy
// video driver. Built with the game's sources in place of shutdown.cpp: the program's end is
// thrown back here, so that one process runs input after input.
#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "flow/graphics.h"
#include "flow/replay.h"
#include "platform/pacing.h"
#include "platform/record_file.h"
#include "platform/render.h"
#include "platform/shutdown.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/state.h"

namespace {

// Calls of one input's run: enough for the title, a game and the way back.
constexpr unsigned long CALL_LIMIT = 2000;

// Thrown where the program would end: at the record's end, or past the call limit.
struct FlowEnded {
    int status;
};

int record_fd = -1;
char record_path[64];

int stop_after_call_limit(unsigned long call) {
    if (call > CALL_LIMIT) {
        throw FlowEnded{0};
    }
    return RUN_GOES_ON;
}

// Watches the calls of each input's run beside the replay, which is the key source.
constexpr key_ops CALL_LIMIT_WATCH = {stop_after_call_limit, nullptr, nullptr, false};

// Starts SDL on the dummy drivers and makes the in-memory file that holds each input.
void start_once() {
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    record_fd = memfd_create("record", 0);
    if (record_fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    std::snprintf(record_path, sizeof record_path, "/proc/self/fd/%d", record_fd);
    frame_pacing = false;
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        std::abort();
    }
    init_screen();
}

}  // namespace

void end_program(int status) {
    throw FlowEnded{status};
}

void guard_exit_without_display() {}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    start_once();
    if (ftruncate(record_fd, 0) != 0 ||
        pwrite(record_fd, data, size, 0) != static_cast<ssize_t>(size)) {
        std::perror("record file");
        std::abort();
    }
    restore_start_state();
    reset_program_wiring();
    if (!begin_replay(record_path)) {
        return 0;
    }
    key_observer = &CALL_LIMIT_WATCH;
    try {
        run_game_flow();
    } catch (const FlowEnded&) {
    }
    return 0;
}
