// The sound effects: short chip-style notes (square, triangle or noise voices with an envelope)
// rendered once into tables of mono samples at 44,100 Hz.
#pragma once

#include <cstdint>
#include <span>

inline constexpr int SOUND_RATE = 44100;
// The frames of one audio buffer: 23 ms, short enough to sound with its frame.
inline constexpr int AUDIO_BUFFER_FRAMES = 1024;

// One effect for each thing the game sounds.
enum class SoundEffect : std::uint8_t {
    pill_longer,
    pill_slower,
    pill_faster,
    pill_double_strength,
    pill_health,
    pill_surprise,
    snake_stopped,
    energy_low,
    energy_exhausted,
    game_started,
    level_down,
    level_up,
};
inline constexpr int SOUND_EFFECT_COUNT = 12;

// The loudest sample of any effect table. Three channels (player 1, player 2, the game) sound
// at once at most, so their sum stays under half of full scale: -6 dBFS.
inline constexpr int SOUND_EFFECT_PEAK = 5461;

// Fills every effect table; call once before the tables are used. Allocates nothing.
void render_sound_effects();

// The samples of effect, as rendered by render_sound_effects.
std::span<const std::int16_t> sound_effect_samples(SoundEffect effect);

// The length of effect in samples, from its notes.
int sound_effect_length(SoundEffect effect);
