// The window caption: what it says on the title screen, in a game and while paused.
#pragma once

#include <cstddef>

#include "rules/tally.h"

inline constexpr std::size_t CAPTION_LIMIT = 128;

// What the caption tells. A new fact is a new field here and a new part in compose_caption.
struct CaptionFacts {
    bool in_game = false;  // false: the title screen
    int level = 0;
    int players = 1;
    bool paused = false;
    char session[CAPTION_LIMIT] = {};  // a network session's state; empty in a local game
    MatchTally tally = {};             // shown in a two-player game; show_caption sets it
};

// The facts the window shows now.
extern CaptionFacts caption_facts;

// Writes the caption for facts into out, cut to size bytes with its terminating NUL:
// "Snake - H for help" on the title screen, "Snake - level 3, one player" in a game, ", paused"
// added, then " - " and the session's state ("Snake - waiting on port 7650 - H for help"), and
// last the match tally in a two-player game ("Snake - level 3, two players - QUENDAR 2 : 1 BIXO").
void compose_caption(const CaptionFacts& facts, char* out, std::size_t size);

// Sets the window's caption from caption_facts and the match tally, when SDL's video is up.
void show_caption();

// The caption of the title screen, shown at once; a session's state stays.
void show_title_caption();

// The caption of a game on level for players, not paused, shown at once; a session's state
// stays.
void show_game_caption(int level, int players);

// Sets the network session's part of the caption to state (cut to fit) and shows it.
void show_session_caption(const char* state);
