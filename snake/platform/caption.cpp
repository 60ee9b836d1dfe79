// The window caption.
#include "caption.h"

#include <SDL.h>

#include <cstdio>

// Keeps one shared set of facts and formats it into SDL's window caption. The title and game
// setters replace the whole set before showing it, so a pause never carries over.
CaptionFacts caption_facts;

namespace {

constexpr const char* PLAYER_COUNT_WORDS[] = {"one player", "two players"};

}  // namespace

void compose_caption(const CaptionFacts& facts, char* out, std::size_t size) {
    if (!facts.in_game) {
        snprintf(out, size, "Snake");
        return;
    }
    // Any count other than 2 reads as "one player", which also keeps the index inside the table.
    const char* players = PLAYER_COUNT_WORDS[facts.players == 2 ? 1 : 0];
    snprintf(out, size, "Snake - level %d, %s%s", facts.level, players,
             facts.paused ? ", paused" : "");
}

void show_caption() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    char text[CAPTION_LIMIT];
    compose_caption(caption_facts, text, sizeof text);
    SDL_WM_SetCaption(text, text);
}

void show_title_caption() {
    caption_facts = CaptionFacts{};
    show_caption();
}

void show_game_caption(int level, int players) {
    caption_facts = CaptionFacts{true, level, players, false};
    show_caption();
}
