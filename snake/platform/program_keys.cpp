// The program's own keys.
#include "platform/program_keys.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "platform/events.h"
#include "platform/help_screen.h"
#include "platform/pause.h"
#include "platform/render.h"
#include "platform/signs.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "rules/key_actions.h"

bool rejoin_offered = false;
void (*rejoin_action)() = nullptr;

namespace {

void act_rejoin() {
    if (rejoin_action != nullptr) {
        rejoin_action();
    }
}

void act_pause() {
    press_pause_key();
}

void act_help() {
    press_help_key();
}

void act_quit() {
    end_on_window_close();
}

// M and F11, each with its sign in the status rows, for a window manager that shows nothing.
void act_mute() {
    toggle_sound();
    show_sign(sound_is_muted() ? "SOUND OFF" : "SOUND ON");
}

void act_fullscreen() {
    toggle_fullscreen();
    show_sign((screen_flags & SDL_FULLSCREEN) != 0 ? "FULLSCREEN" : "WINDOW");
}

static_assert(KEY_MOD_CTRL == KMOD_CTRL);

// What each program action does, in ProgramAction's order.
constexpr void (*PROGRAM_ACTS[])() = {
#define PROGRAM_ACTION(action) act_##action,
#include "rules/key_actions.def"
};
static_assert(std::size(PROGRAM_ACTS) == PROGRAM_ACTION_COUNT);

// Every key that belongs to the program rather than to the game, from key_actions.def. A key
// added there is taken out of the queues and out of records everywhere at once; the rejoin key
// only while it is offered.
constexpr ProgramKey program_key(const ProgramKeyRow& row) {
    return {row.key, row.modifiers, PROGRAM_ACTS[static_cast<int>(row.action)],
            row.action == ProgramAction::rejoin ? &rejoin_offered : nullptr};
}
constexpr auto PROGRAM_KEYS = [] {
    std::array<ProgramKey, std::size(PROGRAM_KEY_ROWS)> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = program_key(PROGRAM_KEY_ROWS[i]);
    }
    return keys;
}();

}  // namespace

const ProgramKey* program_key_for(int key, int mod) {
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && (row.modifiers == 0 || (mod & row.modifiers) != 0) &&
            (row.offered == nullptr || *row.offered)) {
            return &row;
        }
    }
    return nullptr;
}

bool take_program_key(const SDL_keysym& keysym) {
    const ProgramKey* row = program_key_for(keysym.sym, keysym.mod);
    if (row == nullptr) {
        return close_help_for_key();
    }
    row->act();
    return true;
}

bool key_taken_by_program(int key) {
    // Offered or not: a key file never binds a key the program may take.
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && row.modifiers == 0) {
            return true;
        }
    }
    return false;
}
