// Frame pacing in a web browser.
//
// The game's loops stay as they are: Asyncify suspends the program where it waits and resumes it
// on the page's next animation frame. Calls keep to 60 a second of wall-clock time whatever the
// display's rate: each animation frame runs the calls that have come due since the schedule
// began, at most two, so a 50 Hz screen runs one or two a frame, a 144 Hz one none or one. When
// more are due (the tab was in the background, or a frame took long) two run and the schedule
// starts again from that frame, as late frames do natively.
#include <emscripten.h>

#include <cmath>

#include "platform/pacing.h"
#include "platform/web/web_pacing.h"

bool frame_pacing = true;
unsigned long late_frames = 0;

namespace {

constexpr double CALL_MS = 1000.0 / FRAMES_PER_SECOND;
constexpr long MOST_CALLS_A_FRAME = 2;
// A fast replay hands the page control this often, so that it still draws and hears keys.
constexpr double FAST_SLICE_MS = 16;

bool schedule_running = false;
double schedule_start = 0;  // the animation frame the schedule counts from
long calls_due = 0;         // calls due by the latest animation frame, since schedule_start
long calls_run = 0;         // calls begun since schedule_start
double call_began = -1;     // when the running call began; -1 before the first
double last_yield = 0;

// The waits hand control to the page. A program that the page has stopped (Module.stopped, when
// it starts another) never comes back from its wait.
// The bodies are JavaScript, which the formatter would break.
// clang-format off
EM_ASYNC_JS(double, wait_for_animation_frame, (), {
    return await new Promise(resolve => requestAnimationFrame(time => {
        if (!Module.stopped) {
            resolve(time);
        }
    }));
});
EM_ASYNC_JS(void, wait_for_ms, (int ms), {
    await new Promise(resolve => setTimeout(() => {
        if (!Module.stopped) {
            resolve();
        }
    }, ms));
});
// clang-format on

// Tells the page, when it listens (the benchmark does), how long a call's work took.
EM_JS(void, tell_call_work, (double work_ms), {
    if (Module.onCallWork) {
        Module.onCallWork(work_ms);
    }
});

// Takes the calls that the animation frame at frame_ms brings due.
void count_calls_due(double frame_ms) {
    if (!schedule_running) {
        schedule_running = true;
        schedule_start = frame_ms;
        calls_run = 0;
        calls_due = 1;
        return;
    }
    calls_due = std::lround((frame_ms - schedule_start) / CALL_MS) + 1;
    if (calls_due - calls_run > MOST_CALLS_A_FRAME) {
        ++late_frames;
        calls_due = calls_run + MOST_CALLS_A_FRAME;
        schedule_start = frame_ms - static_cast<double>(calls_due - 1) * CALL_MS;
    }
}

}  // namespace

double web_next_animation_frame() {
    return wait_for_animation_frame();
}

void wait_for_next_frame() {
    const double now = emscripten_get_now();
    if (call_began >= 0) {
        tell_call_work(now - call_began);
    }
    if (!frame_pacing) {
        if (now - last_yield >= FAST_SLICE_MS) {
            wait_for_ms(0);
            last_yield = emscripten_get_now();
        }
    } else {
        while (calls_run >= calls_due) {
            count_calls_due(wait_for_animation_frame());
        }
        ++calls_run;
    }
    call_began = emscripten_get_now();
}

void pause_between_clearing_passes() {
    if (frame_pacing) {
        wait_for_ms(CLEARING_PAUSE_MS);
    }
}
