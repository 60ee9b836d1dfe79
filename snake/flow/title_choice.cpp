// The title screen's choice of a game.
#include "flow/title_choice.h"

#include "rules/key_bindings.h"
#include "rules/keys.h"

// Takes at most one key from QUEUE_OTHER per call; a key bound to neither player count is used up
// too and gives 0.
int title_call_choice() {
    if (character_available(QUEUE_OTHER) != 0) {
        const KeyAction action = key_action(QUEUE_OTHER, get_character(QUEUE_OTHER));
        if (action == KeyAction::one_player) {
            return 1;
        }
        if (action == KeyAction::two_players) {
            return 2;
        }
    }
    return 0;
}
