// The key queues' numbers: which queue a binding routes its key into (key_bindings.h) and which
// queue the rules read (keys.h).
#pragma once

inline constexpr int KEY_QUEUE_COUNT = 3;
inline constexpr int QUEUE_PLAYER_1 = 0;
inline constexpr int QUEUE_PLAYER_2 = 1;
inline constexpr int QUEUE_OTHER = 2;  // function keys and every unrouted key
