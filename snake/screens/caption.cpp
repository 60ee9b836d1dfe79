// The window caption.
#include "screens/caption.h"

#include <SDL.h>

#include <cstdio>

#include "rules/tally.h"

// Keeps what the caption tells in one shared record and composes the whole text anew at each
// change. The other show functions store their part there and end in show_caption, which adds the
// current tally and hands the text to SDL. Parts they leave alone keep their last value.
CaptionFacts caption_facts;

namespace {

constexpr const char* PLAYER_COUNT_WORDS[] = {"one player", "two players"};
constexpr const char* TITLE_HINT = "H for help";

}  // namespace

void compose_caption(const CaptionFacts& facts, char* out, std::size_t size) {
    char game[CAPTION_LIMIT] = "";
    char last[CAPTION_LIMIT] = "";
    if (facts.in_game) {
        snprintf(game, sizeof game, " - level %d, %s%s", facts.level,
                 PLAYER_COUNT_WORDS[facts.players == 2 ? 1 : 0], facts.paused ? ", paused" : "");
        if (facts.players == 2) {
            char tally[CAPTION_LIMIT / 2];
            format_match_tally(facts.tally, tally, sizeof tally);
            snprintf(last, sizeof last, " - %s", tally);
        }
    } else {
        snprintf(last, sizeof last, " - %s", TITLE_HINT);
    }
    // The session's separator goes in only with its text, so an empty session leaves no stray
    // dash.
    snprintf(out, size, "Snake%s%s%s%s", game, facts.session[0] != '\0' ? " - " : "", facts.session,
             last);
}

void show_caption() {
    // Without video the facts just stored are kept, and the next call once it is up shows them.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    caption_facts.tally = match_tally;
    char text[2 * CAPTION_LIMIT];
    compose_caption(caption_facts, text, sizeof text);
    SDL_WM_SetCaption(text, text);
}

void show_title_caption() {
    caption_facts.in_game = false;
    caption_facts.paused = false;
    show_caption();
}

void show_game_caption(int level, int players) {
    caption_facts.in_game = true;
    caption_facts.level = level;
    caption_facts.players = players;
    caption_facts.paused = false;
    show_caption();
}

void show_session_caption(const char* state) {
    snprintf(caption_facts.session, sizeof caption_facts.session, "%s", state);
    show_caption();
}
