// Cost of one frame of a two-player game with five live pills: the rules alone, and the whole
// frame with its redraw.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_video.h"
#include "flow/graphics.h"
#include "platform/pacing.h"
#include "platform/render.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tiles.h"

namespace {

constexpr int PLAYERS = 2;
// Frames run from one saved state: twenty steps of each snake, which meet nothing on the way,
// and no pill expires, so every batch plays the same frames.
constexpr int BATCH_FRAMES = 100;

// Two snakes of ten segments moving right across level 1, five pills of which two blink.
void lay_game() {
    frame_pacing = false;
    game_level = 1;
    start_game(PLAYERS);
    for (int i = 0; i < PLAYERS; ++i) {
        player[i].x = 10;
        player[i].y = 10 + 30 * i;
        player[i].direction = HEADING_RIGHT;
        player[i].next_direction = HEADING_RIGHT;
    }
    constexpr int GROW_FRAMES = 50;
    for (int frame = 0; frame < GROW_FRAMES; ++frame) {
        play_frame_rules(PLAYERS);
    }
    constexpr pill_type PILLS[PILL_SLOTS] = {
        {60, 15, 0, 900}, {65, 25, 3, 800}, {30, 50, 5, 700}, {45, 55, 4, 290}, {70, 45, 1, 250}};
    pill_num = 0;
    for (const pill_type& p : PILLS) {
        pill[pill_num++] = p;
        set_tile(p.x, p.y, pill_font_map[p.type]);
    }
    save_game_state();
}

template <bool (*FRAME)(int)>
void run_batches(benchmark::State& state) {
    if (!start_dummy_video()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    lay_game();
    for (auto _ : state) {
        restore_game_state();
        for (int frame = 0; frame < BATCH_FRAMES; ++frame) {
            benchmark::DoNotOptimize(FRAME(PLAYERS));
        }
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = benchmark::Counter(
        BATCH_FRAMES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RulesFrameTwoPlayersFivePills(benchmark::State& state) {
    run_batches<play_frame_rules>(state);
}

void BM_WholeFrameTwoPlayersFivePills(benchmark::State& state) {
    run_batches<play_frame>(state);
}

}  // namespace

BENCHMARK(BM_RulesFrameTwoPlayersFivePills);
BENCHMARK(BM_WholeFrameTwoPlayersFivePills);
