// The PAUSED box.
#include "screens/pause_box.h"

#include <cstdio>

#include "platform/render.h"
#include "platform/text.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "rules/tiles.h"
#include "screens/caption.h"
#include "screens/overlays.h"

void draw_pause_picture() {
    paint_map(screen);
    draw_overlays(screen);
    // Over the help too: a pause that begins while the help is open shows at once.
    draw_pause_box(screen);
    SDL_Flip(screen);
}

void draw_pause_box(SDL_Surface* surface) {
    blit_framed_box(surface, PAUSE_BOX_LEFT, PAUSE_BOX_TOP, PAUSE_BOX_RIGHT, PAUSE_BOX_BOTTOM);
    blit_text(surface, PAUSE_TEXT, PAUSE_TEXT_X, PAUSE_TEXT_Y);
    char line[MAP_WIDTH + 1];
    snprintf(line, sizeof line, "LEVEL %d", game_level);
    blit_centred_text(surface, line, PAUSE_BOX_LEFT + 1, PAUSE_BOX_RIGHT - 1, PAUSE_TEXT_Y + 2);
    // A one-player game has no tally: a lone snake wins against nobody.
    if (caption_facts.players == 2) {
        format_match_tally(match_tally, line, sizeof line);
        blit_centred_text(surface, line, PAUSE_BOX_LEFT + 1, PAUSE_BOX_RIGHT - 1, PAUSE_TEXT_Y + 3);
    }
}
