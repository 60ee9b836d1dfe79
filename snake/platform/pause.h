// Pausing a game: the pause that the frame loop serves, the PAUSED sign over the picture, and
// the pause that comes by itself when the window is iconified or loses the keyboard focus.
#pragma once

// True while a game is running, so that it may be paused. The flow sets it around each game;
// the title screen and the clearing animation offer no pause.
extern bool pause_offered;

// True while serve_pause runs.
bool game_paused();

// True when a pause has been asked for in the current call and not yet served.
bool pause_asked();

// Serves the pause asked for: shows it, then reads the input events (event_pump.h) until the pause
// key ends it, serving a network session between them. Other keys are dropped; a window close or
// Ctrl+Q ends the program as at any other time. No process_event call is made meanwhile.
void serve_pause();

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

// The pause key's action. During a game that is not paused: asks for a pause, which the frame
// loop serves before the frame's rules. While paused: ends the pause. Elsewhere: nothing.
void toggle_pause();

// Asks for a pause of a local game whose window has been iconified or has lost the keyboard
// focus, when the key source pauses on it (keys.h). A replay and a network game are only paused
// by the pause key.
void note_window_lost();

// The picture of a paused game: the tile map with PAUSED over the middle, drawn onto the screen
// surface alone, and flipped. The tile maps are not touched.
void draw_pause_picture();

// Where the word PAUSED stands: from cell (PAUSE_TEXT_X, PAUSE_TEXT_Y), on a floor margin of
// one cell round it.
inline constexpr const char* PAUSE_TEXT = "PAUSED";
inline constexpr int PAUSE_TEXT_X = 37;
inline constexpr int PAUSE_TEXT_Y = 29;
