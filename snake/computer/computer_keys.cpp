// The computer as a source of game keys.
#include "computer/computer_keys.h"

#include "rules/key_bindings.h"
#include "rules/keys.h"

ComputerStrength computer_strengths[PLAYER_COUNT] = {ComputerStrength::normal,
                                                     ComputerStrength::normal};

namespace {

// The source the computer stands in front of, and the sides it steers. Program wiring, not game
// state: the computer keeps no memory of its own between calls.
const key_ops* behind = nullptr;
ComputerSides sides_steered = {};

int computer_call_started(unsigned long call) {
    if (behind->call_started != nullptr) {
        if (const int status = behind->call_started(call); status != RUN_GOES_ON) {
            return status;
        }
    }
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        if (sides_steered.steers[i]) {
            const int key = computer_key(i, sides_steered.strength[i]);
            if (key != KEY_UNKNOWN) {
                take_key(call, key);
            }
        }
    }
    return RUN_GOES_ON;
}

void computer_key_down(unsigned long call, int k) {
    const KeyBinding* row = binding_for_game_key(k);
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        if (sides_steered.steers[i] && row != nullptr && row->queue == i) {
            return;
        }
    }
    if (behind->key_down != nullptr) {
        behind->key_down(call, k);
    }
}

void computer_window_closed(unsigned long call) {
    if (behind->window_closed != nullptr) {
        behind->window_closed(call);
    }
}

key_ops computer_keys = {computer_call_started, computer_key_down, computer_window_closed, true};

}  // namespace

void install_computer_keys(const ComputerSides& sides) {
    remove_computer_keys();
    behind = key_source;
    sides_steered = sides;
    computer_keys.pauses_on_focus_loss = behind->pauses_on_focus_loss;
    key_source = &computer_keys;
}

void remove_computer_keys() {
    if (behind != nullptr) {
        key_source = behind;
        behind = nullptr;
    }
}

bool computer_keys_installed() {
    return behind != nullptr;
}
