// Keyboard queues: key codes sorted into three small FIFO queues, and the table of operations
// through which key sources and the recorder reach them.
#pragma once

#include "rules/key_codes.h"
#include "rules/queues.h"

inline constexpr int KEY_QUEUE_SLOTS = 4;  // one slot stays free, so a queue holds 3 keys

extern int key_buffer[KEY_QUEUE_COUNT][KEY_QUEUE_SLOTS];
extern unsigned char key_buffer_head[KEY_QUEUE_COUNT];
extern unsigned char key_buffer_tail[KEY_QUEUE_COUNT];

// 1 if queue q holds a key, else 0.
int character_available(int q);

// Takes the oldest key of queue q; only after character_available(q) has reported one.
int get_character(int q);

// Routes key code k into the queue of its binding (key_bindings.h), or into QUEUE_OTHER when it
// is bound to nothing; drops it when that queue is full.
void queue_key(int k);

// How many times process_event has been called since the program started.
extern unsigned long process_event_calls;

// What a key_ops call_started returns to let the run go on; any other value is the exit status
// the program ends with at once.
inline constexpr int RUN_GOES_ON = -1;

// The operations through which keys reach the queues: one table for a key source, one for an
// observer, each entry null for nothing. Every process_event call runs, in this order: the
// observer's call_started, the source's call_started, then for each real key-down the source's
// key_down (also after a pause served within the call), and for the window close both
// window_closed (observer first) before the program ends. Every key a source takes in goes
// through take_key, which shows it to the observer's key_down before it is queued. A network
// game makes no process_event calls: its calls are run by the session (flow/netplay.h), and its
// source only hears of the window close.
//
// Installing: a source with `key_source = &its_ops;` (back to the keyboard with
// `key_source = &live_keys;`), an observer with `key_observer = &its_ops;` (removed with
// `key_observer = nullptr;`). The two are independent, so a recorder watches any source.
struct key_ops {
    // Start of process_event call `call` (1 for the first), before SDL's events are read. A
    // source takes in the keys of this call here. Returns RUN_GOES_ON or an exit status.
    int (*call_started)(unsigned long call);
    // Source: a real key-down k, which it takes in with take_key or drops. Observer: key k
    // taken into the queues, from any source.
    void (*key_down)(unsigned long call, int k);
    // The window was closed in call; the program ends with status 1 right after.
    void (*window_closed)(unsigned long call);
    // Source: true when its keys are the player's at this keyboard, so that a local game pauses
    // by itself when its window is iconified or loses the focus. Observer: unused.
    bool pauses_on_focus_loss;
};

// Where keys come from: the live keyboard, a replay, a test's script. Never null.
extern const key_ops* key_source;
// Who is told of every call, key and window close (the recorder); null: nobody.
extern const key_ops* key_observer;

// The live keyboard: every real key-down is taken in, and a lost window pauses the game.
extern const key_ops live_keys;

// Takes key k into its queue in call, showing it to the observer first.
void take_key(unsigned long call, int k);
