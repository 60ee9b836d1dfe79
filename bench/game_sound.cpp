// Cost of the sound: one audio buffer of 1024 frames mixed with all three channels sounding and
// with none, against the 23.2 ms that buffer lasts; and the start-up rendering of the effects.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/sound.h"
#include "platform/sound_synth.h"
#include "rules/game_events.h"

namespace {

constexpr int BUFFER_FRAMES = 1024;
std::int16_t buffer[2 * BUFFER_FRAMES];

void BM_RenderSoundEffects(benchmark::State& state) {
    for (auto _ : state) {
        render_sound_effects();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RenderSoundEffects)->Unit(benchmark::kMicrosecond);

// Three long effects restarted whenever they would run out, so every buffer mixes three voices.
void BM_MixBufferThreeChannels(benchmark::State& state) {
    render_sound_effects();
    set_sound_muted(false);
    GameEventList all{};
    all.events[all.count++] = {0, GameEventKind::energy_exhausted, 0};
    all.events[all.count++] = {1, GameEventKind::energy_exhausted, 0};
    all.events[all.count++] = {GAME_EVENT_NO_PLAYER, GameEventKind::energy_exhausted, 0};
    const int buffers_per_effect =
        sound_effect_length(SoundEffect::energy_exhausted) / BUFFER_FRAMES;
    int buffers = 0;
    for (auto _ : state) {
        if (buffers++ % buffers_per_effect == 0) {
            queue_sound_events(all);
        }
        mix_sound(buffer, BUFFER_FRAMES);
        benchmark::DoNotOptimize(buffer);
    }
    reset_sound_mixer();
}
BENCHMARK(BM_MixBufferThreeChannels)->Unit(benchmark::kMicrosecond);

void BM_MixBufferSilent(benchmark::State& state) {
    render_sound_effects();
    reset_sound_mixer();
    for (auto _ : state) {
        mix_sound(buffer, BUFFER_FRAMES);
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_MixBufferSilent)->Unit(benchmark::kMicrosecond);

}  // namespace
