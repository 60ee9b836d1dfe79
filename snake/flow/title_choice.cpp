// The title screen's choice of a game.
#include "flow/title_choice.h"

#include "rules/key_bindings.h"
#include "rules/keys.h"

GameChoice title_call_game(bool computer_games) {
    if (character_available(QUEUE_OTHER) != 0) {
        const int key = get_character(QUEUE_OTHER);
        const KeyAction action = key_action(QUEUE_OTHER, key);
        if (action == KeyAction::one_player) {
            return {1, MatchKind::two_players};
        }
        if (action == KeyAction::two_players) {
            return {2, MatchKind::two_players};
        }
        if (computer_games && key == AGAINST_COMPUTER_KEY) {
            return {2, MatchKind::against_computer};
        }
        if (computer_games && key == COMPUTER_ONLY_KEY) {
            return {2, MatchKind::computer_only};
        }
    }
    return {0, MatchKind::two_players};
}

int title_call_choice() {
    return title_call_game(false).players;
}
