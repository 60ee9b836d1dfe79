// Network play in the game: the UDP session with rollback, started, ended and joined again,
// and the steps of a network frame that the frame loop calls. The browser build has stand-ins
// that play none (flow/web/web_netplay.cpp).
#pragma once

#include "flow/net_options.h"

// Starts hosting on port: opens the UDP socket and waits for a player from the title screen.
// With record_path, each session is recorded (record_path itself, which the caller has
// created, then record_path.2, .3, ...). Returns -1 to go on, or the exit status after saying
// why on standard error.
int netplay_host(const NetplayOptions& options, const char* record_path);

// Joins the host at address ("HOST", "HOST:PORT", "[ADDR]:PORT") and waits for the handshake,
// before any window opens. With record_path (created by the caller) the session is recorded.
// Returns -1 to go on, or the exit status after saying why: 2 for a host of another version
// (both versions are printed), 1 when no session could be made.
int netplay_join(const NetplayOptions& options, const char* record_path);

// The joining side's local title screen after a session, each frame: once the rejoin key (F3)
// was pressed, runs the handshake towards the same host. True when a session has begun: the
// game is back at the program's start state and the title screen is set up again.
bool netplay_rejoin_step();

// True while a network session plays: the frame loop runs network frames.
bool netplay_in_session();

// True while this program hosts and waits for a player (the title screen shows so).
bool netplay_host_waiting();

// The waiting host's frame step: the datagrams of players that try to join answered. True when
// a session has begun: the game is back at the program's start state and the title screen is
// set up again.
bool netplay_listen_step();

// The screens a network session runs calls on.
enum class NetScreen : unsigned char { title, game };

// A screen of the session begins, set up from the state its last call left (the title screen,
// or a game for players just started): the calls already run past the end of the screen before
// run again on it.
void netplay_begin_screen(NetScreen on, int players);

// The steps of a network frame, in the order the frame loop calls them.
// Reads the pending input events: program keys act, this side's game keys are scheduled for a
// later call (the other player's keys and every key neither side may send are dropped), a
// window close ends the program, its record closed at the last confirmed call.
void netplay_take_input();
// Takes the other side's datagrams in, answers what must be answered, notices the deadlines
// and sends what is due; a session that ended is ended here, saying why.
void netplay_exchange();
// Brings the calls already run in line with the other side's keys that came: restores the
// state of the first call that ran on a wrong prediction and runs every call since again (no
// input, no recorder, no sound of a sound already made). Feeds the recorder the calls now
// confirmed.
void netplay_correct();
// True when the next call holds a pause of both games and may run now: the frame loop serves
// the pause before it.
bool netplay_pause_due();
// True when the next call may run now: the session runs, the call lies in the prediction
// window, this side does not run ahead of the other's clock and the screen has not ended.
// Otherwise the frame is a wait, counted.
bool netplay_call_may_run();
// Runs the next call.
void netplay_run_call();
// Sounds what the frame's runs produced for the first time (the sounds of a screen's end once
// it is confirmed).
void netplay_sound();
// True when the screen is over: the session ended, or the call that ended the screen is
// confirmed. Then the players chosen on the title screen (0: none) are in players.
bool netplay_screen_over(int& players);

// The pause of a network game, served by the frame loop before netplay_pause_due's call.
void netplay_pause_begins();
