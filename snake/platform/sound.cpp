// Sound.
#include "platform/sound.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <span>

#include "platform/sound_device.h"
#include "platform/sound_synth.h"
#include "rules/pills.h"

namespace {

constexpr int AUDIO_CHANNELS = 2;

// How loud each channel is on the left and on the right, in 1/256: the players a little apart.
struct Pan {
    int left, right;
};
constexpr int PAN_UNIT = 256;
constexpr Pan CHANNEL_PAN[SOUND_CHANNELS] = {{256, 160}, {160, 256}, {256, 256}};
constexpr int HALF_SCALE = 16384;  // -6 dBFS

// The loudest one side of the mix can be: every channel at its peak at once.
constexpr int loudest_mix() {
    int left = 0;
    int right = 0;
    for (const Pan& pan : CHANNEL_PAN) {
        left += SOUND_EFFECT_PEAK * pan.left / PAN_UNIT;
        right += SOUND_EFFECT_PEAK * pan.right / PAN_UNIT;
    }
    return left > right ? left : right;
}
static_assert(loudest_mix() <= HALF_SCALE, "the mix never goes above -6 dBFS, so never clips");

// The effect each pill type sounds.
constexpr SoundEffect PILL_EFFECTS[PILL_TYPE_COUNT] = {
    SoundEffect::pill_longer,          SoundEffect::pill_slower, SoundEffect::pill_faster,
    SoundEffect::pill_double_strength, SoundEffect::pill_health, SoundEffect::pill_surprise,
    SoundEffect::pill_longer,          SoundEffect::pill_longer,
};

// Single producer (the game thread), single consumer (the audio thread): the game writes a slot
// and then publishes the head; the mixer reads slots up to the head and then moves the tail.
constexpr unsigned RING_SLOTS = 32;
struct Cue {
    std::uint8_t channel;
    SoundEffect effect;
};
Cue ring[RING_SLOTS];
std::atomic<unsigned> ring_head{0};
std::atomic<unsigned> ring_tail{0};

std::atomic<bool> muted{false};

// What each channel plays; touched only by the mixer.
struct Voice {
    std::span<const std::int16_t> samples;
    std::size_t position;
};
Voice voices[SOUND_CHANNELS];

// Hands one cue to the mixer without waiting; dropped when the ring is full.
void push_cue(Cue cue) {
    const unsigned head = ring_head.load(std::memory_order_relaxed);
    if (head - ring_tail.load(std::memory_order_acquire) == RING_SLOTS) {
        return;
    }
    ring[head % RING_SLOTS] = cue;
    ring_head.store(head + 1, std::memory_order_release);
}

// Starts the effects handed over since the last mix.
void take_cues() {
    const unsigned head = ring_head.load(std::memory_order_acquire);
    unsigned tail = ring_tail.load(std::memory_order_relaxed);
    for (; tail != head; ++tail) {
        const Cue cue = ring[tail % RING_SLOTS];
        voices[cue.channel] = {sound_effect_samples(cue.effect), 0};
    }
    ring_tail.store(tail, std::memory_order_release);
}

// The effect and channel an event sounds on.
Cue cue_for(const GameEvent& event) {
    const auto channel = static_cast<std::uint8_t>(
        event.player == GAME_EVENT_NO_PLAYER ? SOUND_CHANNEL_GAME : event.player);
    switch (event.kind) {
        case GameEventKind::pill_eaten:
            return {channel, PILL_EFFECTS[event.detail & (PILL_TYPE_COUNT - 1)]};
        case GameEventKind::snake_stopped:
            return {channel, SoundEffect::snake_stopped};
        case GameEventKind::energy_low:
            return {channel, SoundEffect::energy_low};
        case GameEventKind::energy_exhausted:
            return {channel, SoundEffect::energy_exhausted};
        case GameEventKind::game_started:
            return {channel, SoundEffect::game_started};
        case GameEventKind::level_changed:
            break;
    }
    return {channel, event.detail < 0 ? SoundEffect::level_down : SoundEffect::level_up};
}

void audio_callback(void* /*unused*/, Uint8* stream, int bytes) {
    mix_sound(reinterpret_cast<std::int16_t*>(stream),
              bytes / static_cast<int>(AUDIO_CHANNELS * sizeof(std::int16_t)));
}

}  // namespace

bool sound_device_open = false;

void start_sound(bool start_muted) {
    muted = start_muted;
    render_sound_effects();
    SDL_AudioSpec wanted{};
    wanted.freq = SOUND_RATE;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = AUDIO_CHANNELS;
    wanted.samples = AUDIO_BUFFER_FRAMES;
    wanted.callback = audio_callback;
    if (!sound_device_may_exist("", program_variable)) {
        fputs(
            "snake: no sound: no sound device or sound server found (and SDL_AUDIODRIVER is "
            "unset); the game plays silently\n",
            stderr);
        return;
    }
    // With no format asked back (a null second argument) SDL converts to the device itself.
    if ((SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) ||
        SDL_OpenAudio(&wanted, nullptr) < 0) {
        fprintf(stderr, "snake: no sound: %s; the game plays silently\n", SDL_GetError());
        return;
    }
    sound_device_open = true;
    SDL_PauseAudio(0);
}

void toggle_sound() {
    set_sound_muted(!muted);
}

bool sound_is_muted() {
    return muted;
}

void set_sound_muted(bool mute) {
    muted = mute;
}

void play_sound_events(const GameEventList& events) {
    if (sound_device_open && !muted) {
        queue_sound_events(events);
    }
}

void queue_sound_events(const GameEventList& events) {
    for (int k = 0; k < events.count; ++k) {
        push_cue(cue_for(events.events[k]));
    }
}

void mix_sound(std::int16_t* out, int frames) {
    take_cues();
    if (muted) {
        for (Voice& voice : voices) {
            voice = {};
        }
    }
    for (int f = 0; f < frames; ++f) {
        int left = 0;
        int right = 0;
        for (int c = 0; c < SOUND_CHANNELS; ++c) {
            Voice& voice = voices[c];
            if (voice.position < voice.samples.size()) {
                const int sample = voice.samples[voice.position++];
                left += sample * CHANNEL_PAN[c].left / PAN_UNIT;
                right += sample * CHANNEL_PAN[c].right / PAN_UNIT;
            }
        }
        out[2 * f] = static_cast<std::int16_t>(left);
        out[2 * f + 1] = static_cast<std::int16_t>(right);
    }
}

void reset_sound_mixer() {
    ring_tail.store(ring_head.load());
    for (Voice& voice : voices) {
        voice = {};
    }
}
