// The window caption.
#include "screens/caption.h"

#include <SDL.h>

#include <cstdio>

#include "computer/computer_keys.h"
#include "rules/tally.h"

CaptionFacts caption_facts;

namespace {

constexpr const char* PLAYER_COUNT_WORDS[] = {"one player", "two players"};
constexpr const char* TITLE_HINT = "H for help";

// What kind of game it is: "two players", "against the computer (hard)", "computer against
// computer (hard : easy)".
void describe_game(const CaptionFacts& facts, char* out, std::size_t size) {
    const char* first = computer_strength_name(facts.computer_strengths[0]);
    const char* second = computer_strength_name(facts.computer_strengths[1]);
    if (facts.players != 2 || facts.kind == MatchKind::two_players) {
        snprintf(out, size, "%s", PLAYER_COUNT_WORDS[facts.players == 2 ? 1 : 0]);
    } else if (facts.kind == MatchKind::against_computer) {
        snprintf(out, size, "against the computer (%s)", second);
    } else {
        snprintf(out, size, "computer against computer (%s : %s)", first, second);
    }
}

// The title screen's hint: F3's game at its strength, F4's, and the help.
void describe_title(const CaptionFacts& facts, char* out, std::size_t size) {
    const ComputerStrength first = facts.computer_strengths[0];
    const ComputerStrength second = facts.computer_strengths[1];
    char watched[CAPTION_LIMIT / 4] = "";
    if (first != second) {
        snprintf(watched, sizeof watched, " (%s : %s)", computer_strength_name(first),
                 computer_strength_name(second));
    }
    snprintf(out, size, " - F3 against the computer (%s), F4 to watch%s - %s",
             computer_strength_name(second), watched, TITLE_HINT);
}

}  // namespace

void compose_caption(const CaptionFacts& facts, char* out, std::size_t size) {
    char game[CAPTION_LIMIT] = "";
    char last[CAPTION_LIMIT] = "";
    if (facts.in_game) {
        char kind[CAPTION_LIMIT / 2];
        describe_game(facts, kind, sizeof kind);
        snprintf(game, sizeof game, " - level %d, %s%s", facts.level, kind,
                 facts.paused ? ", paused" : "");
        if (facts.players == 2) {
            char tally[CAPTION_LIMIT / 2];
            format_match_tally(facts.tally, tally, sizeof tally);
            snprintf(last, sizeof last, " - %s", tally);
        }
    } else if (facts.session[0] != '\0') {
        // A network session's title screen offers no game with the computer.
        snprintf(last, sizeof last, " - %s", TITLE_HINT);
    } else {
        describe_title(facts, last, sizeof last);
    }
    snprintf(out, size, "Snake%s%s%s%s", game, facts.session[0] != '\0' ? " - " : "", facts.session,
             last);
}

void show_caption() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    caption_facts.tally = match_tally;
    caption_facts.computer_strengths[0] = computer_strengths[0];
    caption_facts.computer_strengths[1] = computer_strengths[1];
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
