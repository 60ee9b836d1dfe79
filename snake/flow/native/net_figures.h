// The figures of a network session: what it cost, counted as it plays and reported on standard
// error when it ends.
#pragma once

#include <cstdint>

#include "net/net_link.h"
#include "net/net_rollback.h"

// Frames and waits count while a game runs.
struct NetFigures {
    std::uint64_t began_ms = 0;
    unsigned long calls = 0;
    unsigned long frames = 0;
    unsigned long late_frames = 0;
    unsigned long long_waits = 0;
    std::uint64_t longest_wait_ms = 0;
    unsigned long clock_waits = 0;
    unsigned long end_waits = 0;      // frames waiting for a screen's end to be confirmed
    std::uint64_t wait_began_ms = 0;  // 0: not waiting
    unsigned long late_before = 0;    // the pacing's late frames at the start of the last frame
    unsigned long pauses = 0;         // counted apart from the waits
    std::uint64_t paused_ms = 0;
    std::uint64_t pause_began_ms = 0;  // 0: not paused
};
extern NetFigures net_figures;

// A session begins at now: every figure back to none.
void net_figures_begin(std::uint64_t now);

// A frame begins, the frame pacing having counted late frames in all: the frames late since
// the last one count when in_play (a game runs on).
void net_figures_frame_begins(unsigned long late_frames, bool in_play);

// The frame waits for the other side at now: returns how long the wait has lasted.
std::uint64_t net_figures_wait_goes_on(std::uint64_t now);

// The frame does not wait at now: returns how long the wait that this ends lasted (0: none),
// which counts in the figures when counted.
std::uint64_t net_figures_wait_ends(std::uint64_t now, bool counted);

// A pause of both games begins at now.
void net_figures_pause_begins(std::uint64_t now);

// The pause, if one was on, ended by now: its time counts as paused.
void net_figures_pause_ends(std::uint64_t now);

// Reports the session's figures at now on standard error, with link's and driver's.
void net_figures_report(const NetLink& link, const NetRollback& driver, std::uint64_t now);
