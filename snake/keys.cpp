// Keyboard queues.
#include "keys.h"

#include <SDL.h>

#include "pause.h"
#include "program_keys.h"
#include "shutdown.h"

// Key-down events polled from SDL are sorted into three ring buffers, which readers empty oldest
// key first. process_event numbers its call, runs the hooks, then drains SDL's queue, passing each
// remaining key to queue_key. The buffers and their head and tail indexes are shared globals, so a
// reader must check character_available before get_character. The assertions stop the build if a
// code in keys.h differs from SDL's own symbol.
static_assert(KEY_1 == SDLK_1 && KEY_2 == SDLK_2 && KEY_3 == SDLK_3);
static_assert(KEY_A == SDLK_a && KEY_D == SDLK_d && KEY_S == SDLK_s && KEY_W == SDLK_w);
static_assert(KEY_KP9 == SDLK_KP9 && KEY_KP_MINUS == SDLK_KP_MINUS && KEY_KP_PLUS == SDLK_KP_PLUS);
static_assert(KEY_UP == SDLK_UP && KEY_DOWN == SDLK_DOWN && KEY_RIGHT == SDLK_RIGHT &&
              KEY_LEFT == SDLK_LEFT);
static_assert(KEY_F1 == SDLK_F1 && KEY_F2 == SDLK_F2 && KEY_F5 == SDLK_F5 && KEY_F6 == SDLK_F6 &&
              KEY_F10 == SDLK_F10 && KEY_F11 == SDLK_F11);
static_assert(KEY_P == SDLK_p && KEY_Q == SDLK_q && KEY_PAUSE == SDLK_PAUSE);

int key_buffer[KEY_QUEUE_COUNT][KEY_QUEUE_SLOTS];
// Head is the slot the next key is written to, tail the slot of the oldest key; equal indexes mean
// an empty queue.
unsigned char key_buffer_head[KEY_QUEUE_COUNT];
unsigned char key_buffer_tail[KEY_QUEUE_COUNT];

unsigned long process_event_calls = 0;
void (*process_event_hook)(unsigned long call) = nullptr;
void (*call_started_hook)(unsigned long call) = nullptr;
void (*key_taken_hook)(unsigned long call, int k) = nullptr;
void (*window_close_hook)(unsigned long call) = nullptr;
bool real_keys_ignored = false;

namespace {

struct KeyRoute {
    int key;
    int queue;
};

constexpr KeyRoute KEY_ROUTES[] = {
    {KEY_UP, QUEUE_PLAYER_1},      {KEY_DOWN, QUEUE_PLAYER_1}, {KEY_RIGHT, QUEUE_PLAYER_1},
    {KEY_LEFT, QUEUE_PLAYER_1},    {KEY_KP9, QUEUE_PLAYER_1},  {KEY_KP_MINUS, QUEUE_PLAYER_1},
    {KEY_KP_PLUS, QUEUE_PLAYER_1}, {KEY_W, QUEUE_PLAYER_2},    {KEY_A, QUEUE_PLAYER_2},
    {KEY_S, QUEUE_PLAYER_2},       {KEY_D, QUEUE_PLAYER_2},    {KEY_1, QUEUE_PLAYER_2},
    {KEY_2, QUEUE_PLAYER_2},       {KEY_3, QUEUE_PLAYER_2},
};

// The mask wraps the index, 3 + 1 = 4 becoming 0, and works only while KEY_QUEUE_SLOTS is a power
// of two.
unsigned char next_slot(unsigned char slot) {
    return static_cast<unsigned char>((slot + 1) & (KEY_QUEUE_SLOTS - 1));
}

}  // namespace

int queue_for_key(int k) {
    for (const KeyRoute& route : KEY_ROUTES) {
        if (route.key == k) {
            return route.queue;
        }
    }
    return QUEUE_OTHER;
}

void queue_key(int k) {
    const int q = queue_for_key(k);
    // With tail 0 and head 3, the next slot is 0, so three keys are waiting. Writing a fourth
    // would make head equal tail and the full queue look empty.
    if (next_slot(key_buffer_head[q]) == key_buffer_tail[q]) {
        return;
    }
    key_buffer[q][key_buffer_head[q]] = k;
    key_buffer_head[q] = next_slot(key_buffer_head[q]);
}

void process_event() {
    ++process_event_calls;
    if (process_event_hook != nullptr) {
        process_event_hook(process_event_calls);
    }
    if (call_started_hook != nullptr) {
        call_started_hook(process_event_calls);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            end_on_window_close();
        }
        if (event.type == SDL_ACTIVEEVENT) {
            note_window_activity(event.active);
        }
        // This test comes before real_keys_ignored, so program keys still act during a replay and
        // reach neither key_taken_hook nor a queue.
        if (event.type == SDL_KEYDOWN && take_program_key(event.key.keysym)) {
            continue;
        }
        if (event.type == SDL_KEYDOWN && !real_keys_ignored) {
            if (key_taken_hook != nullptr) {
                // The hook hears of the key even if queue_key then drops it because its queue is
                // full.
                key_taken_hook(process_event_calls, event.key.keysym.sym);
            }
            queue_key(event.key.keysym.sym);
        }
    }
}

void end_on_window_close() {
    if (window_close_hook != nullptr) {
        window_close_hook(process_event_calls);
    }
    end_program(1);
}

int character_available(int q) {
    return key_buffer_head[q] != key_buffer_tail[q] ? 1 : 0;
}

int get_character(int q) {
    const int k = key_buffer[q][key_buffer_tail[q]];
    // On an empty queue this step would move tail past head, and three stale slots would then
    // count as waiting keys.
    key_buffer_tail[q] = next_slot(key_buffer_tail[q]);
    return k;
}
