// What a network session says on the title screen and its sign.
#include "screens/net_texts.h"

#include <cstdio>
#include <cstring>

#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/tally.h"
#include "screens/screen_key_names.h"
#include "screens/signs.h"

namespace {

// Words a session's news as lines of text and hands them to the title screen's line display, or to
// the sign for the wait. The texts are built in local buffers, which is enough because
// set_net_screen_lines copies them before it returns. Each new set replaces the one before and,
// apart from the waiting lines, stays until replaced or cleared.
constexpr int LINE_LIMIT = 256;
// Leaves room for the fixed words round a reason or host name; the longest here, for the rejoin
// key, take 23 characters.
constexpr int NOTE_LIMIT = LINE_LIMIT + 32;

}  // namespace

void show_waiting_lines(const char* ended_why, int port, const char* const* joins, int count,
                        unsigned long frames) {
    char texts[NET_SCREEN_LINES][LINE_LIMIT];
    const char* lines[NET_SCREEN_LINES];
    int n = 0;
    if (ended_why != nullptr) {
        snprintf(texts[n++], LINE_LIMIT, "THE GAME ENDED: %s", ended_why);
    }
    snprintf(texts[n++], LINE_LIMIT, "WAITING FOR A PLAYER ON PORT %d", port);
    // One line is taken by the port and one by any note, so 7 addresses fit without a note and 6
    // with it.
    for (int k = 0; k < count && n < NET_SCREEN_LINES; ++k) {
        snprintf(texts[n++], LINE_LIMIT, "%.200s", joins[k]);
    }
    for (int k = 0; k < n; ++k) {
        lines[k] = texts[k];
    }
    set_net_screen_lines(lines, nullptr, n, frames);
}

void show_player_lines(int own) {
    const int queue = own == 0 ? QUEUE_PLAYER_1 : QUEUE_PLAYER_2;
    char who[LINE_LIMIT];
    snprintf(who, sizeof who, "YOU ARE PLAYER %d, %s", own + 1, PLAYER_NAMES[own]);
    constexpr KeyAction MOVES[] = {KeyAction::up, KeyAction::left, KeyAction::down,
                                   KeyAction::right};
    char keys[LINE_LIMIT] = "KEYS:";
    for (const KeyAction action : MOVES) {
        const KeyBinding* row = binding_for_game_key(game_key_for_action(queue, action));
        char name[SCREEN_KEY_NAME_LIMIT];
        key_screen_name(row != nullptr ? row->physical_key : KEY_UNKNOWN, name, sizeof name);
        const std::size_t used = std::strlen(keys);
        // "KEYS:" is 5 characters long, so only the first key goes without a comma: "KEYS: W, A,
        // S, D".
        snprintf(keys + used, sizeof keys - used, "%s %s", used > 5 ? "," : "", name);
    }
    const char* lines[] = {who, keys};
    const int colours[] = {own, -1};
    set_net_screen_lines(lines, colours, 2, NET_SCREEN_FOR_EVER);
}

void show_rejoin_offer(RejoinNote note, const char* why, const char* host_name) {
    char said[NOTE_LIMIT];
    snprintf(said, sizeof said, "%s: %s",
             note == RejoinNote::game_ended ? "THE GAME ENDED" : "NO GAME", why);
    char again[NOTE_LIMIT];
    snprintf(again, sizeof again, "PRESS F3 TO JOIN %s AGAIN", host_name);
    const char* lines[] = {said, again};
    set_net_screen_lines(lines, nullptr, 2, NET_SCREEN_FOR_EVER);
}

void show_rejoining_lines() {
    const char* lines[] = {"JOINING AGAIN..."};
    set_net_screen_lines(lines, nullptr, 1, NET_SCREEN_FOR_EVER);
}

void show_wait_sign() {
    show_sign("WAITING FOR THE OTHER SIDE");
}
