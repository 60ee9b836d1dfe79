// Pausing a game: the pause loop (which also holds the program while the help is shown), the
// PAUSED sign over the picture, and the pause that comes by
// itself when the window is iconified or loses the keyboard focus.
#pragma once

#include <SDL.h>

// True while a game is running, so that it may be paused. The flow sets it around each game;
// the title screen and the clearing animation offer no pause.
extern bool pause_offered;

// True while the game is paused.
bool game_paused();

// A network session's part in pausing, so that both games pause and go on together.
struct PauseLink {
    // Takes the pause key in place of toggle_pause (the session schedules a pause for both).
    void (*pause_key)();
    // While paused: serves the session for at most wait_ms; false ends the pause.
    bool (*serve)(int wait_ms);
};

// The running network session's link; null in a local game or a replay, which pause at once.
extern const PauseLink* pause_link;

// The action of the pause keys P and Pause: toggle_pause, or the network session's pause key.
void press_pause_key();

// The pause key's action. During a game that is not paused: pauses it, and returns only when
// the pause key is pressed again (or ends the program on a window close or Ctrl+Q, as at any
// other time); under the help, whose hold already runs the loop, it returns at once and the
// loop goes on paused. While paused: ends the pause. Elsewhere: nothing.
void toggle_pause();

// Pauses a local game whose window has been iconified or has lost the keyboard focus. A replay
// and a network game are only paused by the pause key.
void note_window_activity(const SDL_ActiveEvent& activity);

// Holds the program, as the pause does, while the help is shown (help_screen.h): in the pause
// loop, which a running pause already is.
void hold_for_help();

// The picture of a paused game: the tile map with the PAUSED box over the middle, and the
// overlays (help, sign) over both, drawn onto the screen surface alone, and flipped. The tile
// maps are not touched.
void draw_pause_picture();

// Draws the PAUSED box onto surface: a wall frame round floor, PAUSED, the level and the match
// tally.
void draw_pause_box(SDL_Surface* surface);

// Where the word PAUSED stands: from cell (PAUSE_TEXT_X, PAUSE_TEXT_Y), in a box framed with wall
// tiles from cell (PAUSE_BOX_LEFT, PAUSE_BOX_TOP) to (PAUSE_BOX_RIGHT, PAUSE_BOX_BOTTOM); the
// level and the tally stand two and three rows below it.
inline constexpr const char* PAUSE_TEXT = "PAUSED";
inline constexpr int PAUSE_TEXT_X = 37;
inline constexpr int PAUSE_TEXT_Y = 29;
inline constexpr int PAUSE_BOX_LEFT = 27;
inline constexpr int PAUSE_BOX_RIGHT = 52;
inline constexpr int PAUSE_BOX_TOP = 27;
inline constexpr int PAUSE_BOX_BOTTOM = 34;
