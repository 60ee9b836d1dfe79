// Cost of one full drawScreen of a busy map, measured against a plain copy of one frame.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench_video.h"
#include "platform/render.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "rules/tiles.h"

namespace {

constexpr std::size_t FRAME_BYTES = std::size_t{SCREEN_WIDTH} * SCREEN_HEIGHT * 4;
constexpr int BUSY_LEVEL = 7;
constexpr int BUSY_SNAKE_LENGTH = 60;

// A map as a two-player game shows it: walls, labels, a line of text, both snakes, both bars.
void lay_busy_map() {
    game_level = BUSY_LEVEL;
    start_game(PLAYER_COUNT);
    print_string("DURING GAME PLAY,\tPRESS F10 TO RESTART", 21, 1);
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        player[i].energy = 100 + 400 * i;
        draw_energy_bar(i);
        for (int k = 0; k < BUSY_SNAKE_LENGTH; ++k) {
            set_tile(5 + k, 7 + 44 * i, TILE_TYPE_PLAYER[i]);
        }
        set_tile(5 + BUSY_SNAKE_LENGTH, 7 + 44 * i, TILE_TYPE_PLAYER_BIG[i]);
    }
}

// Time of one plain copy of a 640x480 frame of 4-byte pixels, in seconds: the median of
// several batches, with both buffers warm, so a busy moment of the machine does not count.
double frame_copy_seconds(std::vector<unsigned char>& to, const std::vector<unsigned char>& from) {
    constexpr int BATCHES = 15;
    constexpr int COPIES = 20;
    std::array<double, BATCHES> batch_seconds{};
    std::memcpy(to.data(), from.data(), FRAME_BYTES);
    for (double& seconds : batch_seconds) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < COPIES; ++k) {
            std::memcpy(to.data(), from.data(), FRAME_BYTES);
            benchmark::ClobberMemory();
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        seconds = spent.count() / COPIES;
    }
    std::nth_element(batch_seconds.begin(), batch_seconds.begin() + BATCHES / 2,
                     batch_seconds.end());
    return batch_seconds[BATCHES / 2];
}

void BM_FrameCopy(benchmark::State& state) {
    std::vector<unsigned char> from(FRAME_BYTES, 0x5A);
    std::vector<unsigned char> to(FRAME_BYTES);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), FRAME_BYTES);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FRAME_BYTES));
}
BENCHMARK(BM_FrameCopy);

// Times each drawScreen by hand so that the frame copies measured in the same run give the
// ratio: frame_copies is how many plain frame copies one drawScreen costs.
void BM_DrawScreen(benchmark::State& state) {
    if (!start_dummy_video()) {
        state.SkipWithError("SDL video did not start on the dummy driver");
        return;
    }
    lay_busy_map();
    drawScreen(screen);  // builds every tile surface the map needs
    std::vector<unsigned char> from(FRAME_BYTES, 0x5A);
    std::vector<unsigned char> to(FRAME_BYTES);
    double copy = frame_copy_seconds(to, from);
    double drawing = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        drawScreen(screen);
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(spent.count());
        drawing += spent.count();
    }
    // Measured again after the draws; the faster copy is the yardstick, so the ratio errs high.
    copy = std::min(copy, frame_copy_seconds(to, from));
    const double per_draw = drawing / static_cast<double>(state.iterations());
    state.counters["frame_copy_us"] = copy * 1e6;
    state.counters["frame_copies"] = per_draw / copy;
}
BENCHMARK(BM_DrawScreen)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
