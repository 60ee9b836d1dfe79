// The sign of the status rows.
#include "screens/signs.h"

#include <cstdio>

#include "platform/text.h"

namespace {

// The one sign: a newer one replaces it. It is drawn while frames_drawn < until_frame.
struct Sign {
    char text[SIGN_TEXT_LIMIT + 1];
    unsigned long until_frame;
};

Sign sign = {};
unsigned long frames_drawn = 0;

}  // namespace

void show_sign(const char* text) {
    snprintf(sign.text, sizeof sign.text, "%s", text);
    sign.until_frame = frames_drawn + SIGN_FRAMES;
}

void draw_sign(SDL_Surface* surface) {
    if (frames_drawn < sign.until_frame) {
        char padded[SIGN_TEXT_LIMIT + 3];
        snprintf(padded, sizeof padded, " %s ", sign.text);
        blit_centred_text(surface, padded, SIGN_LEFT - 1, SIGN_RIGHT + 1, SIGN_ROW);
    }
    ++frames_drawn;
}

void clear_sign() {
    sign.until_frame = frames_drawn;
}
