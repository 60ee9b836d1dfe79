// The program's own keys.
#include "program_keys.h"

#include "events.h"
#include "pause.h"
#include "sound.h"
#include "window.h"

namespace {

// Every key that belongs to the program rather than to the game. A key added here is taken out
// of the queues and out of records everywhere at once.
constexpr ProgramKey PROGRAM_KEYS[] = {
    {KEY_P, 0, press_pause_key, false},
    {KEY_PAUSE, 0, press_pause_key, false},
    {KEY_M, 0, toggle_sound, true},
    {KEY_F11, 0, toggle_fullscreen, true},
    {KEY_Q, KMOD_CTRL, end_on_window_close, true},
};

}  // namespace

const ProgramKey* program_key_for(int key, int mod) {
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && (row.modifiers == 0 || (mod & row.modifiers) != 0)) {
            return &row;
        }
    }
    return nullptr;
}

bool take_program_key(const SDL_keysym& keysym) {
    const ProgramKey* row = program_key_for(keysym.sym, keysym.mod);
    if (row == nullptr) {
        return false;
    }
    row->act();
    return true;
}
