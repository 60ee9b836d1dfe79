// Frame pacing: the wall-clock length of a frame and of the pause between clearing passes.
#pragma once

#include "rules/frame_rate.h"

// The pause after each pass of the clearing animation.
inline constexpr int CLEARING_PAUSE_MS = 40;

// True while frames keep to the clock. Tests and benchmarks switch it off to run frames
// back to back; the program never does.
extern bool frame_pacing;

// How many frames found their time slot already past when they came (a late frame).
extern unsigned long late_frames;

// Waits, sleeping, until the time slot of the next frame has come. A frame that comes late
// runs at once and the schedule starts again from it, so late frames never burst to catch up.
void wait_for_next_frame();

// The pause after each pass of the clearing animation.
void pause_between_clearing_passes();
