// Frame pacing.
#include "platform/pacing.h"

#include <SDL.h>

#include <cstdint>

// Sleeps until each frame's due time, counted from a schedule start that moves to the present
// whenever a frame does not come early.
bool frame_pacing = true;
unsigned long late_frames = 0;

namespace {

bool schedule_running = false;
Uint32 schedule_start = 0;
Uint32 frames_scheduled = 0;

}  // namespace

void wait_for_next_frame() {
    if (!frame_pacing) {
        return;
    }
    const Uint32 now = SDL_GetTicks();
    if (!schedule_running) {
        schedule_running = true;
        schedule_start = now;
        frames_scheduled = 0;
        return;
    }
    ++frames_scheduled;
    // Counting from the start keeps rounding from adding up; the 64-bit product cannot wrap, as a
    // 32-bit one would after 4294967 frames.
    const auto due = static_cast<Uint32>(schedule_start + std::uint64_t{frames_scheduled} * 1000U /
                                                              FRAMES_PER_SECOND);
    // The signed difference survives the tick counter's wrap: due 5 and now 0xFFFFFFFB give 10 ms
    // ahead.
    const auto ahead = static_cast<Sint32>(due - now);
    if (ahead > 0) {
        SDL_Delay(static_cast<Uint32>(ahead));
    } else {
        // A frame exactly on time is not late, yet it restarts the schedule too.
        if (ahead < 0) {
            ++late_frames;
        }
        schedule_start = now;
        frames_scheduled = 0;
    }
}

void pause_between_clearing_passes() {
    if (frame_pacing) {
        SDL_Delay(CLEARING_PAUSE_MS);
    }
}
