// The game that the rollback driver runs in a network session: the real game's save, load and
// advance over the state list, the screen its calls run on and where that ended, the sounds of
// the runs (each made once, however often its call runs again) and the recorder's feed.
#pragma once

#include "flow/netplay.h"
#include "net/net_link.h"
#include "net/net_rollback.h"

// What the game is, beyond the state list. The end of the screen and the title screen's choice
// are saved and restored with the state list's slots.
struct NetGame {
    NetScreen on = NetScreen::title;  // the screen calls run on
    int players = 0;                  // on a game: its players
    unsigned long over_at = 0;        // the call the screen ended in, 0 while it goes on
    int chosen_players = 0;           // the title screen's choice at over_at
};
extern NetGame net_game;

// The driver's operations on the real game (the game pointer is unused: the game is the state
// list). A call is what process_event and the frame's rules do in a local game: its keys into
// the queues (but the pause key, which the session serves), then the title screen's choice or
// the game's rules. A call after the screen's end is void.
extern const NetGameOps NET_GAME_OPS;

// A session begins: no screen has ended, no sound was made and no call recorded yet.
void net_game_begin_session();

// A screen of the session begins (on a game, for players); nothing ended on it yet.
void net_game_begin_screen(NetScreen on, int players);

// Sounds what the frame's runs produced for the first time.
void net_game_sound_frame();

// The screen's end is confirmed: in a game the match tally takes the events of its last call,
// and the sounds held for that call play.
void net_game_end_screen();

// Feeds the recorder every call that driver has settled since it was last fed, with link's
// keys for it (the pause key left out) and, at a mark, the digest of its start.
void net_game_feed_recorder(const NetLink& link, const NetRollback& driver);
