// The help screen: both players' keys as they are bound, the program's and the game's keys, what
// each pill does, and the level and the match tally, in a framed box over the middle of the
// picture. H and F12 open it.
#pragma once

#include <SDL.h>

#include "rules/tiles.h"

// The box, in cells; the text keeps one cell of floor from its frame on either side.
inline constexpr int HELP_BOX_LEFT = 4;
inline constexpr int HELP_BOX_RIGHT = 75;
inline constexpr int HELP_TEXT_X = HELP_BOX_LEFT + 2;
inline constexpr int HELP_TEXT_WIDTH = HELP_BOX_RIGHT - 2 - HELP_TEXT_X + 1;
// Room for the lines: the box stays below the status rows.
inline constexpr int HELP_LINE_LIMIT = 48;

// The help's lines, top to bottom; each fits HELP_TEXT_WIDTH.
struct HelpText {
    char lines[HELP_LINE_LIMIT][HELP_TEXT_WIDTH + 1];
    int count;
};

// Writes the help as it stands now into text: the keys bound today, the level when a game is
// running, and the tally.
void compose_help(HelpText& text);

// True while the help is shown.
bool help_shown();

// Whether the help may hold the program outside a running network session: false while a host
// waits for a player, whose joining must be answered however long the help stays open.
extern bool help_may_hold;

// Shows the help (the help key, flow/pause.h: press_help_key).
void show_help();

// Closes the help, for a key-down that is not the program's: true when the help was shown, and
// the key has closed it and is to do nothing else.
bool close_help_for_key();

// Draws the help onto surface, over whatever is there.
void draw_help(SDL_Surface* surface);
