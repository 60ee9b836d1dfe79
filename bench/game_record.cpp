// What recording costs a frame: whole game frames with a key taken in every frame, once with a
// record being written (one line written and flushed per key) and once without.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_video.h"
#include "flow/graphics.h"
#include "key_events.h"
#include "platform/pacing.h"
#include "platform/record_file.h"
#include "platform/render.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/rules.h"

namespace {

constexpr int UNROUTED_KEY = 'x';  // taken in, recorded and dropped: it changes no game

// SDL on the dummy driver, once for the whole program.
void start_sdl_once() {
    static bool started = false;
    if (!started) {
        if (!start_dummy_video()) {
            std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
            std::exit(1);
        }
        frame_pacing = false;
        started = true;
    }
}

// Runs one-player frames on level 1, each taking in one key; a lost game starts again.
void run_frames(benchmark::State& state) {
    game_level = 1;
    start_game(1);
    for (auto _ : state) {
        push_key_down(UNROUTED_KEY);
        if (play_frame(1)) {
            start_game(1);
        }
    }
}

void BM_FrameWithoutRecord(benchmark::State& state) {
    start_sdl_once();
    run_frames(state);
}
BENCHMARK(BM_FrameWithoutRecord);

void BM_FrameRecording(benchmark::State& state) {
    start_sdl_once();
    char dir[] = "/tmp/snake_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    const std::string path = std::string(dir) + "/bench.rec";
    if (!begin_recording(path.c_str())) {
        state.SkipWithError("cannot record");
        return;
    }
    run_frames(state);
    end_recording();
    unlink(path.c_str());
    rmdir(dir);
}
BENCHMARK(BM_FrameRecording);

}  // namespace
