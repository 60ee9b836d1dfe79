// Pausing a game, and holding the program while the help is shown.
//
// A pause key, a lost window or the network session asks for the pause within a process_event
// call, and the help key asks for its hold there too; the frame loop serves either right after
// that call and before the frame's rules, so no frame runs and no further call is counted while
// it lasts: a record's call numbers stay those of the game.
#include "flow/pause.h"

#include "flow/program_actions.h"
#include "flow/window_close.h"
#include "platform/event_pump.h"
#include "platform/render.h"
#include "screens/caption.h"
#include "screens/pause_box.h"

namespace {

constexpr int SERVE_MS = 20;

// The next input event of the hold; {none} when there is none yet. In a network game the
// session is served between events, and may end the pause; otherwise this sleeps until one
// comes.
InputEvent next_pause_event() {
    if (pause_link == nullptr) {
        return wait_acted_input();
    }
    if (const InputEvent input = poll_acted_input(); input.kind != InputKind::none) {
        return input;
    }
    if (!pause_link->serve(SERVE_MS)) {
        end_pause();
    }
    return {InputKind::none, 0};
}

// Shows the picture of the hold: the PAUSED box while paused, else the map; the help and the
// sign over either.
void draw_hold_picture() {
    if (game_paused()) {
        draw_pause_picture();
    } else {
        drawScreen(screen);
    }
}

// The caption says "paused" while the pause lasts.
void show_pause_in_caption() {
    if (caption_facts.paused != game_paused()) {
        caption_facts.paused = game_paused();
        show_caption();
    }
}

}  // namespace

void serve_pause() {
    begin_serving_pause();
    show_pause_in_caption();
    draw_hold_picture();
    while (pause_holds()) {
        const InputEvent input = next_pause_event();
        if (input.kind == InputKind::window_close) {
            end_on_window_close();
        }
        const bool redraw =
            input.kind == InputKind::exposed || input.kind == InputKind::program_key;
        if (redraw && pause_holds()) {
            show_pause_in_caption();
            draw_hold_picture();
        }
    }
    end_serving_pause();
    show_pause_in_caption();
}
