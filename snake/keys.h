// Keyboard queues: SDL's key-down events sorted into three small FIFO queues of key codes.
#pragma once

// SDL 1.2 key symbols that the game acts on.
inline constexpr int KEY_1 = 49;
inline constexpr int KEY_2 = 50;
inline constexpr int KEY_3 = 51;
inline constexpr int KEY_PAUSE = 19;
inline constexpr int KEY_A = 97;
inline constexpr int KEY_D = 100;
inline constexpr int KEY_P = 112;
inline constexpr int KEY_Q = 113;
inline constexpr int KEY_S = 115;
inline constexpr int KEY_W = 119;
inline constexpr int KEY_KP9 = 265;
inline constexpr int KEY_KP_MINUS = 269;
inline constexpr int KEY_KP_PLUS = 270;
inline constexpr int KEY_UP = 273;
inline constexpr int KEY_DOWN = 274;
inline constexpr int KEY_RIGHT = 275;
inline constexpr int KEY_LEFT = 276;
inline constexpr int KEY_F1 = 282;
inline constexpr int KEY_F2 = 283;
inline constexpr int KEY_F5 = 286;
inline constexpr int KEY_F6 = 287;
inline constexpr int KEY_F10 = 291;
inline constexpr int KEY_F11 = 292;

inline constexpr int KEY_QUEUE_COUNT = 3;
inline constexpr int KEY_QUEUE_SLOTS = 4;  // one slot stays free, so a queue holds 3 keys
inline constexpr int QUEUE_PLAYER_1 = 0;
inline constexpr int QUEUE_PLAYER_2 = 1;
inline constexpr int QUEUE_OTHER = 2;  // function keys and every unrouted key

extern int key_buffer[KEY_QUEUE_COUNT][KEY_QUEUE_SLOTS];
extern unsigned char key_buffer_head[KEY_QUEUE_COUNT];
extern unsigned char key_buffer_tail[KEY_QUEUE_COUNT];

// Moves every pending SDL event into the queues or drops it; the program's own keys are acted
// on instead (program_keys.h). Does not return when the window has been closed or Ctrl+Q
// pressed: the program ends with status 1.
void process_event();

// Ends the program as a closed window does: tells window_close_hook of the current call, then
// exits with status 1.
[[noreturn]] void end_on_window_close();

// 1 if queue q holds a key, else 0.
int character_available(int q);

// Takes the oldest key of queue q; only after character_available(q) has reported one.
int get_character(int q);

// The queue that key code k is routed to.
int queue_for_key(int k);

// Routes key code k into its queue, dropping it when the queue is full.
void queue_key(int k);

// How many times process_event has been called since the program started.
extern unsigned long process_event_calls;

// Called at the start of every process_event, with the number of that call (1 for the first),
// before SDL is polled. Tests put scripted key events into SDL's queue here. Null: nothing.
extern void (*process_event_hook)(unsigned long call);

// What recording and replay watch and steer. Null or false: nothing happens.
// Called once per process_event call, after process_event_hook and before SDL is polled.
extern void (*call_started_hook)(unsigned long call);
// Told of every key-down code that process_event takes in, before it is routed.
extern void (*key_taken_hook)(unsigned long call, int k);
// Told of the window close that process_event takes in, just before the program ends.
extern void (*window_close_hook)(unsigned long call);
// True during a replay: real key-downs are dropped, only the window close still counts.
extern bool real_keys_ignored;
