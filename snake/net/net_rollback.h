// The rollback driver: runs the game ahead on predicted keys of the other side and, when its
// real keys for an earlier call differ, restores the state saved at that call and runs the
// calls again up to the present.
#pragma once

#include <cstdint>

#include "net/net_link.h"

// Saved states: one for the start of every call not yet confirmed, and of the next.
inline constexpr int NET_SAVE_SLOTS = NET_PREDICTION_CALLS + 4;

// What the driver asks of the game. The game's call must be a pure function of its state and
// the keys it is given.
struct NetGameOps {
    // Saves the game's state (at the start of a call) into slot 0 .. NET_SAVE_SLOTS - 1.
    void (*save)(void* game, int slot);
    // Restores the state saved in slot.
    void (*load)(void* game, int slot);
    // Runs call with keys (count of them, the host's first). again: a call run once more after
    // a correction, which tells neither the recorder nor the sound.
    void (*advance)(void* game, unsigned long call, const int* keys, int count, bool again);
    // The digest of the state saved in slot.
    std::uint64_t (*digest)(void* game, int slot);
    // Lets go of the state in slot before it is saved over; null when there is nothing to free.
    void (*free)(void* game, int slot);
};

struct NetRollback {
    const NetGameOps* ops = nullptr;
    void* game = nullptr;
    unsigned long next = 1;     // the call the game runs next
    unsigned long settled = 0;  // every call up to this ran with both sides' real keys
    unsigned long slot_call[NET_SAVE_SLOTS] = {};  // the call whose start each slot holds
    bool used_real[NET_SAVE_SLOTS] = {};           // that call ran with the other side's real keys
    unsigned long digest_done = 0;                 // the last digest handed to the session
    // While not 0, no call after it settles and no later call's digest is given: the game's
    // screen ended there, and the calls after it must run again once the next screen is set up.
    unsigned long hold = 0;
    unsigned long rollbacks = 0;
    unsigned long calls_run_again = 0;
    unsigned long longest = 0;  // the most calls one correction ran again
};

// Starts a driver for a game at the start of call 1.
void net_rollback_start(NetRollback& r, const NetGameOps& ops, void* game);

// Brings the past in line with the keys the session now holds: finds the first unsettled call
// that ran on a prediction the other side's real keys contradict, restores its state and runs
// every call since again. Then settles what is confirmed and hands each digest of call 60k
// whose earlier calls are all settled to the session.
void net_rollback_correct(NetRollback& r, NetLink& link);

// True when the game may run its next call now (see net_link_can_begin).
bool net_rollback_can_advance(const NetRollback& r, const NetLink& link);

// Runs every call from first up to the last one run again, from the present state, which the
// game has made the start of first (the next screen set up after a screen that ended before).
void net_rollback_run_again(NetRollback& r, const NetLink& link, unsigned long first);

// Runs the next call: begins it in the session, saves the state at its start and runs it with
// our keys and the other side's real keys when held, or none (the prediction).
void net_rollback_advance(NetRollback& r, NetLink& link);
