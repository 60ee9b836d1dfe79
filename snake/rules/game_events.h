// What happened in a frame, as the rules report it: a short list of events for whoever wants to
// show or play them. The rules only add to the list; they never read it, and it is not game state.
#pragma once

#include <cstdint>

enum class GameEventKind : std::uint8_t {
    pill_eaten,        // detail: the pill type eaten
    snake_stopped,     // the snake ran into something; detail: the tile that stopped it
    energy_low,        // energy fell below ENERGY_LOW_LEVEL; detail: the energy now
    energy_exhausted,  // energy fell below zero: the game is lost and played again
    game_started,      // a game began; detail: the player count
    level_changed,     // F5 or F6 ended the game; detail: -1 for the level below, +1 above
};

// The player of events that concern the whole game rather than one snake.
inline constexpr std::int8_t GAME_EVENT_NO_PLAYER = -1;

struct GameEvent {
    std::int8_t player;  // 0 or 1, or GAME_EVENT_NO_PLAYER
    GameEventKind kind;
    std::int16_t detail;
};

// Energy below which a stopped snake warns once, as it crosses it.
inline constexpr std::int32_t ENERGY_LOW_LEVEL = 120;

// Room for the events between two takes; more are dropped. A frame reports at most a few.
inline constexpr int GAME_EVENT_SLOTS = 16;

struct GameEventList {
    GameEvent events[GAME_EVENT_SLOTS];
    int count;
};

// Adds one event to the list of the current frame; dropped when the list is full.
void report_game_event(int player, GameEventKind kind, int detail = 0);

// Returns the events reported since the last take, oldest first, and empties the list.
GameEventList take_game_events();
