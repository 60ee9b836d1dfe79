// Overlays over the painted map.
#include "screens/overlays.h"

#include "screens/help_screen.h"
#include "screens/net_screens.h"
#include "screens/signs.h"

// Later drawing covers earlier: the help goes over network play's lines, the sign over both.
void draw_overlays(SDL_Surface* surface) {
    draw_net_screen(surface);
    if (help_shown()) {
        draw_help(surface);
    }
    draw_sign(surface);
}
