// Keyboard queues.
#include "rules/keys.h"

#include "rules/key_bindings.h"

// Sorts key codes into one ring buffer per queue. A source hands each key to take_key, which tells
// the observer before queue_key picks the queue and writes at its head; get_character reads at the
// tail. Equal head and tail mean an empty queue.
int key_buffer[KEY_QUEUE_COUNT][KEY_QUEUE_SLOTS];
unsigned char key_buffer_head[KEY_QUEUE_COUNT];
unsigned char key_buffer_tail[KEY_QUEUE_COUNT];

unsigned long process_event_calls = 0;
const key_ops live_keys = {nullptr, take_key, nullptr, true};
const key_ops* key_source = &live_keys;
const key_ops* key_observer = nullptr;

namespace {

unsigned char next_slot(unsigned char slot) {
    // The mask wraps the index because the slot count is a power of two: 3 + 1 = 4, and 4 & 3 = 0.
    return static_cast<unsigned char>((slot + 1) & (KEY_QUEUE_SLOTS - 1));
}

// The queue that key code k is routed to: its binding's, or the function-key queue for every
// key bound to nothing.
int queue_for_key(int k) {
    const KeyBinding* row = binding_for_game_key(k);
    return row != nullptr ? row->queue : QUEUE_OTHER;
}

}  // namespace

void queue_key(int k) {
    const int q = queue_for_key(k);
    // With tail 0 and head 3 the queue is full; advancing head to 0 would make it look empty, so
    // the new key is dropped.
    if (next_slot(key_buffer_head[q]) == key_buffer_tail[q]) {
        return;
    }
    key_buffer[q][key_buffer_head[q]] = k;
    key_buffer_head[q] = next_slot(key_buffer_head[q]);
}

int character_available(int q) {
    return key_buffer_head[q] != key_buffer_tail[q] ? 1 : 0;
}

int get_character(int q) {
    const int k = key_buffer[q][key_buffer_tail[q]];
    key_buffer_tail[q] = next_slot(key_buffer_tail[q]);
    return k;
}

void take_key(unsigned long call, int k) {
    if (key_observer != nullptr && key_observer->key_down != nullptr) {
        key_observer->key_down(call, k);
    }
    queue_key(k);
}
