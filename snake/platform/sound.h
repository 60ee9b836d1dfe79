// Sound: the game's events turned into effects, mixed in SDL's audio thread at 44,100 Hz,
// 16-bit signed stereo. The game thread only hands effects over; it never waits for the mixer.
#pragma once

#include <cstdint>

#include "rules/game_events.h"

// Channels of the mix: one per player and one for the whole game. A new effect on a channel
// replaces the one it was playing.
inline constexpr int SOUND_CHANNELS = 3;
inline constexpr int SOUND_CHANNEL_GAME = 2;

// Renders the effects and opens the audio device, muted or not. Without a sound device the game
// stays silent and this says so in one line on standard error; where none can be there at all,
// SDL is not asked to open one.
void start_sound(bool muted);

// True once start_sound has opened an audio device: without one the game is silent whether muted
// or not. Tests set it to stand for a device.
extern bool sound_device_open;

// Sound on when it was off, off when it was on: the M key.
void toggle_sound();

// True while the sound is off.
bool sound_is_muted();

// Mutes or unmutes at once; a muted mix is silence, and effects handed over meanwhile are lost.
void set_sound_muted(bool muted);

// Hands the effects of events to the mixer, when the device is open and sound is on.
void play_sound_events(const GameEventList& events);

// Hands the effects of events to the mixer whether a device is open or not; effects that find
// the hand-over ring full are dropped.
void queue_sound_events(const GameEventList& events);

// Mixes the next frames of sound into out, two samples (left, right) a frame. Runs on SDL's
// audio thread; tests call it directly.
void mix_sound(std::int16_t* out, int frames);

// Stops every channel and empties the hand-over ring. Only while no mix is running.
void reset_sound_mixer();
