// The figures of a network session.
#include "flow/native/net_figures.h"

#include <cinttypes>
#include <cstdio>

#include "rules/frame_rate.h"

// Running totals of one session: net_figures_begin clears them, the frame, wait and pause
// functions add to them, and net_figures_report turns them into rates on stderr. Times are
// milliseconds given by the caller; a zero wait_began_ms or pause_began_ms means none is open.
NetFigures net_figures;

namespace {

constexpr std::uint64_t FRAME_MS = 1000 / FRAMES_PER_SECOND;

}  // namespace

void net_figures_begin(std::uint64_t now) {
    net_figures = {};
    net_figures.began_ms = now;
}

// Adds the growth of late_frames since the previous call. late_before moves on out of play too:
// after totals of 5, then 9 out of play, then 10 in play, only 1 is added.
void net_figures_frame_begins(unsigned long late_frames, bool in_play) {
    if (in_play) {
        net_figures.late_frames += late_frames - net_figures.late_before;
    }
    net_figures.late_before = late_frames;
}

std::uint64_t net_figures_wait_goes_on(std::uint64_t now) {
    // Only a wait's first call sets its start, so later calls return the whole time waited so far.
    if (net_figures.wait_began_ms == 0) {
        net_figures.wait_began_ms = now;
    }
    return now - net_figures.wait_began_ms;
}

// Closes the open wait, so a second call returns 0. An uncounted wait still returns its length but
// leaves the totals alone.
std::uint64_t net_figures_wait_ends(std::uint64_t now, bool counted) {
    if (net_figures.wait_began_ms == 0) {
        return 0;
    }
    const std::uint64_t waited = now - net_figures.wait_began_ms;
    net_figures.wait_began_ms = 0;
    if (counted && waited > FRAME_MS) {
        ++net_figures.long_waits;
    }
    if (counted && waited > net_figures.longest_wait_ms) {
        net_figures.longest_wait_ms = waited;
    }
    return waited;
}

void net_figures_pause_begins(std::uint64_t now) {
    ++net_figures.pauses;
    net_figures.pause_began_ms = now;
}

void net_figures_pause_ends(std::uint64_t now) {
    // An end with no pause open adds nothing.
    if (net_figures.pause_began_ms != 0) {
        net_figures.paused_ms += now - net_figures.pause_began_ms;
        net_figures.pause_began_ms = 0;
    }
}

void net_figures_report(const NetLink& link, const NetRollback& driver, std::uint64_t now) {
    const NetFigures& f = net_figures;
    const std::uint64_t ms = now - f.began_ms;
    const std::uint64_t ms_1 = ms > 0 ? ms : 1;
    // A game slowed down shows here even when no single wait is longer than a frame.
    const std::uint64_t paused = f.paused_ms + (f.pause_began_ms != 0 ? now - f.pause_began_ms : 0);
    // Calls are rated over unpaused time, rollbacks and bytes over the whole session: in 10000 ms
    // with 4000 paused, 300 calls give 50.0 a second, 60 rollbacks 6.00. The 1 avoids dividing by
    // zero.
    const std::uint64_t playing = ms > paused ? ms - paused : 1;
    const NetCounters& c = link.channel.counters;
    fprintf(stderr,
            "snake: network game: delay %d calls, %lu calls, %.1f calls a second while "
            "connected, %lu frames late, %lu waits longer than a frame, longest wait %" PRIu64
            " ms, %lu pauses, %" PRIu64
            " ms paused, %lu clock waits, %.2f rollbacks a second, "
            "longest rollback %lu calls, %" PRIu64 " B/s sent, %" PRIu64 " B/s received\n",
            link.delay, f.calls, static_cast<double>(f.calls) * 1000.0 / playing, f.late_frames,
            f.long_waits, f.longest_wait_ms, f.pauses, paused, f.clock_waits,
            static_cast<double>(driver.rollbacks) * 1000.0 / ms_1, driver.longest,
            c.bytes_sent * 1000 / ms_1, c.bytes_received * 1000 / ms_1);
    fprintf(
        stderr,
        "snake: network game outside play: %lu frames waiting for a game's end to be confirmed\n",
        f.end_waits);
}
