// The game's one rate: process_event calls, each a frame, a second.
#pragma once

// Play paces its frames to it, a network game both sides' calls, and records and network
// games check the state once a second of it.
inline constexpr int FRAMES_PER_SECOND = 60;
