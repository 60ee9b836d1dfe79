// The sound effects' synthesiser.
#include "platform/sound_synth.h"

#include <algorithm>
#include <cmath>

namespace {

enum class Wave : std::uint8_t { square, triangle, noise };

// One note: a wave gliding from one pitch to another, with a short attack and a decay that
// ends in silence at the note's end. level is a share of SOUND_EFFECT_PEAK.
struct Note {
    Wave wave;
    float from_hz;
    float to_hz;
    int ms;
    float level;
};

inline constexpr int NOTES_PER_EFFECT = 4;
struct EffectNotes {
    Note notes[NOTES_PER_EFFECT];  // unused notes are 0 ms long
};

constexpr Wave SQ = Wave::square;
constexpr Wave TRI = Wave::triangle;
constexpr Wave NOISE = Wave::noise;

// In SoundEffect order. Pills rise, bad news falls; the noise is the bump of a crash.
constexpr EffectNotes EFFECT_NOTES[SOUND_EFFECT_COUNT] = {
    // pill_longer: two notes up
    {{{SQ, 523, 523, 40, 0.6F}, {SQ, 784, 784, 60, 0.6F}}},
    // pill_slower: a soft slide down
    {{{TRI, 660, 330, 140, 1.0F}}},
    // pill_faster: a quick slide up
    {{{SQ, 440, 1320, 90, 0.5F}}},
    // pill_double_strength: a major arpeggio up to the octave
    {{{SQ, 523, 523, 40, 0.5F},
      {SQ, 659, 659, 40, 0.5F},
      {SQ, 784, 784, 40, 0.5F},
      {SQ, 1047, 1047, 80, 0.5F}}},
    // pill_health: a soft octave up
    {{{TRI, 392, 392, 60, 1.0F}, {TRI, 784, 784, 100, 1.0F}}},
    // pill_surprise: a jumpy run
    {{{SQ, 880, 880, 35, 0.5F},
      {SQ, 587, 587, 35, 0.5F},
      {SQ, 988, 988, 35, 0.5F},
      {SQ, 1319, 1319, 70, 0.5F}}},
    // snake_stopped: a noise bump and a low thud
    {{{NOISE, 3000, 800, 90, 0.8F}, {SQ, 110, 70, 60, 0.5F}}},
    // energy_low: two soft low beeps, falling
    {{{TRI, 330, 330, 90, 0.9F}, {TRI, 0, 0, 60, 0.0F}, {TRI, 262, 262, 120, 0.9F}}},
    // energy_exhausted: a long slide down into noise
    {{{SQ, 392, 98, 450, 0.5F}, {NOISE, 1200, 200, 150, 0.6F}}},
    // game_started: a rising fanfare
    {{{TRI, 262, 262, 70, 1.0F},
      {TRI, 330, 330, 70, 1.0F},
      {TRI, 392, 392, 70, 1.0F},
      {SQ, 523, 523, 150, 0.45F}}},
    // level_down: a falling fourth
    {{{SQ, 659, 659, 80, 0.5F}, {SQ, 440, 440, 140, 0.5F}}},
    // level_up: a rising fourth
    {{{SQ, 440, 440, 80, 0.5F}, {SQ, 659, 659, 140, 0.5F}}},
};

constexpr int ATTACK_SAMPLES = SOUND_RATE / 500;  // 2 ms, so that no note starts with a click
constexpr float SQUARE_DUTY = 0.25F;              // the thin pulse of the old chips

constexpr int note_samples(const Note& note) {
    return note.ms * SOUND_RATE / 1000;
}

constexpr int effect_samples(const EffectNotes& effect) {
    int n = 0;
    for (const Note& note : effect.notes) {
        n += note_samples(note);
    }
    return n;
}

constexpr int total_samples() {
    int n = 0;
    for (const EffectNotes& effect : EFFECT_NOTES) {
        n += effect_samples(effect);
    }
    return n;
}

std::int16_t table[total_samples()];
int table_start[SOUND_EFFECT_COUNT];

// The noise voice: a 15-bit shift register, stepped at the note's pitch.
std::uint16_t noise_register = 1;

float noise_step() {
    const int bit = (noise_register ^ (noise_register >> 1)) & 1;
    noise_register = static_cast<std::uint16_t>((noise_register >> 1) | (bit << 14));
    return (noise_register & 1) != 0 ? 1.0F : -1.0F;
}

// Writes note into out, which has room for its samples.
void render_note(const Note& note, std::int16_t* out) {
    const int n = note_samples(note);
    float phase = 0;
    float noise = noise_step();
    for (int s = 0; s < n; ++s) {
        const float t = static_cast<float>(s) / static_cast<float>(n);
        const float hz = note.from_hz + (note.to_hz - note.from_hz) * t;
        float wave = 0;
        switch (note.wave) {
            case Wave::square:
                wave = phase < SQUARE_DUTY ? 1.0F : -1.0F;
                break;
            case Wave::triangle:
                wave = 4.0F * std::fabs(phase - 0.5F) - 1.0F;
                break;
            case Wave::noise:
                wave = noise;
                break;
        }
        phase += hz / SOUND_RATE;
        if (phase >= 1.0F) {
            phase -= 1.0F;
            noise = noise_step();
        }
        const float attack = std::min(1.0F, static_cast<float>(s) / ATTACK_SAMPLES);
        const float decay = (1.0F - t) * (1.0F - t);
        out[s] = static_cast<std::int16_t>(
            std::lround(SOUND_EFFECT_PEAK * note.level * attack * decay * wave));
    }
}

}  // namespace

void render_sound_effects() {
    noise_register = 1;
    int start = 0;
    for (int e = 0; e < SOUND_EFFECT_COUNT; ++e) {
        table_start[e] = start;
        for (const Note& note : EFFECT_NOTES[e].notes) {
            render_note(note, table + start);
            start += note_samples(note);
        }
    }
}

int sound_effect_length(SoundEffect effect) {
    return effect_samples(EFFECT_NOTES[static_cast<int>(effect)]);
}

std::span<const std::int16_t> sound_effect_samples(SoundEffect effect) {
    const int e = static_cast<int>(effect);
    return {table + table_start[e], static_cast<std::size_t>(sound_effect_length(effect))};
}
