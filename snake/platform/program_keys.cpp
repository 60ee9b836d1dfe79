// The program's own keys.
#include "platform/program_keys.h"

#include "platform/events.h"
#include "platform/help_screen.h"
#include "platform/pause.h"
#include "platform/render.h"
#include "platform/signs.h"
#include "platform/sound.h"
#include "platform/window.h"

bool rejoin_offered = false;
void (*rejoin_action)() = nullptr;

namespace {

void press_rejoin_key() {
    if (rejoin_action != nullptr) {
        rejoin_action();
    }
}

// M and F11, each with its sign in the status rows, for a window manager that shows nothing. With
// no audio device M has nothing to turn off or on, and its sign says so.
void toggle_sound_with_sign() {
    toggle_sound();
    show_sign(!sound_device_open ? "NO SOUND" : sound_is_muted() ? "SOUND OFF" : "SOUND ON");
}

void toggle_fullscreen_with_sign() {
    toggle_fullscreen();
    show_sign((screen_flags & SDL_FULLSCREEN) != 0 ? "FULLSCREEN" : "WINDOW");
}

// Every key that belongs to the program rather than to the game. A key added here is taken out
// of the queues and out of records everywhere at once (an offered one only while offered).
constexpr ProgramKey PROGRAM_KEYS[] = {
    {KEY_P, 0, press_pause_key},
    {KEY_PAUSE, 0, press_pause_key},
    {KEY_M, 0, toggle_sound_with_sign},
    {KEY_F11, 0, toggle_fullscreen_with_sign},
    {KEY_Q, KMOD_CTRL, end_on_window_close},
    {KEY_H, 0, press_help_key},
    {KEY_F12, 0, press_help_key},
    {REJOIN_KEY, 0, press_rejoin_key, &rejoin_offered},
};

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
