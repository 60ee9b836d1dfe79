// The window caption: what it says on the title screen, in a game and while paused.
#pragma once

#include <cstddef>

// What the caption tells. A new fact (a network session, say) is a new field here and a new
// part in compose_caption.
struct CaptionFacts {
    bool in_game = false;  // false: the title screen
    int level = 0;
    int players = 1;
    bool paused = false;
};

inline constexpr std::size_t CAPTION_LIMIT = 128;

// The facts the window shows now.
extern CaptionFacts caption_facts;

// Writes the caption for facts into out, cut to size bytes with its terminating NUL:
// "Snake" on the title screen, "Snake - level 3, two players" in a game, ", paused" added.
void compose_caption(const CaptionFacts& facts, char* out, std::size_t size);

// Sets the window's caption from caption_facts, when SDL's video is up.
void show_caption();

// The caption of the title screen, shown at once.
void show_title_caption();

// The caption of a game on level for players, not paused, shown at once.
void show_game_caption(int level, int players);
