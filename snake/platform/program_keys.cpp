// The program's own keys.
#include "platform/program_keys.h"

#include <SDL.h>

bool rejoin_offered = false;
void (*rejoin_action)() = nullptr;

namespace {

// Every key that belongs to the program rather than to the game. A key added here is taken out
// of the queues and out of records everywhere at once (an offered one only while offered).
constexpr ProgramKey PROGRAM_KEYS[] = {
    {KEY_P, 0, ProgramAction::pause},
    {KEY_PAUSE, 0, ProgramAction::pause},
    {KEY_M, 0, ProgramAction::mute},
    {KEY_F11, 0, ProgramAction::fullscreen},
    {KEY_Q, KMOD_CTRL, ProgramAction::quit},
    {KEY_H, 0, ProgramAction::help},
    {KEY_F12, 0, ProgramAction::help},
    {REJOIN_KEY, 0, ProgramAction::rejoin, &rejoin_offered},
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

bool key_taken_by_program(int key) {
    // Offered or not: a key file never binds a key the program may take.
    for (const ProgramKey& row : PROGRAM_KEYS) {
        if (row.key == key && row.modifiers == 0) {
            return true;
        }
    }
    return false;
}
