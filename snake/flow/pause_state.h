// The pause's state: asked for, paused, served; what the pause keys, the help key and a lost
// window do to it. The pause is served by pause.h; the PAUSED box is drawn by
// screens/pause_box.h.
#pragma once

// True while a game is running, so that it may be paused. The flow sets it around each game;
// the title screen and the clearing animation offer no pause.
extern bool pause_offered;

// True while the game is paused: within serve_pause (pause.h), until the pause ends.
bool game_paused();

// True when a pause, or the help's hold (hold_for_help), has been asked for in the current call
// and not yet served.
bool pause_asked();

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
// loop serves before the frame's rules; under the help's hold, which serve_pause is already
// serving, pauses at once and the hold goes on paused. While paused: ends the pause. Elsewhere:
// nothing.
void toggle_pause();

// Asks for a pause of a local game whose window has been iconified or has lost the keyboard
// focus, when the key source pauses on it (keys.h). A replay and a network game are only paused
// by the pause key.
void note_window_lost();

// Asks the frame loop to hold the program, as a pause does, while the help holds it
// (help_screen.h); nothing when serve_pause already runs, whose loop then holds it.
void hold_for_help();

// True while the help is shown and holds the program: in a local game, a replay or on the title
// screen, but not in a network game nor while help_may_hold (help_screen.h) is false.
bool help_holds();

// The action of H and F12: closes the help when it is shown; otherwise shows it. Where the help
// then holds the program (help_holds), it asks the frame loop to hold it, as a pause does, until
// a key closes it; elsewhere it is drawn over the running picture and stops nothing.
void press_help_key();

// For serve_pause: the pause asked for begins (or goes on), the asks are served, and the pause
// keys now act at once.
void begin_serving_pause();
// For serve_pause: its loop is over.
void end_serving_pause();
// For serve_pause: the network session ended the pause.
void end_pause();
// True while the program is held: paused, or by the help (help_holds).
bool pause_holds();
