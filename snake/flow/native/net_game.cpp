// The game that the rollback driver runs in a network session.
#include "flow/native/net_game.h"

#include <cstdint>
#include <cstring>

#include "flow/title_choice.h"
#include "platform/sound.h"
#include "rules/game_events.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tally.h"

NetGame net_game;

namespace {

static_assert(NET_SAVE_SLOTS <= GAME_STATE_SLOTS,
              "the state list keeps every slot the driver uses");

struct SlotExtra {
    unsigned long over_at;
    int chosen_players;
};
SlotExtra slot_extra[NET_SAVE_SLOTS];

// Sounds: an effect sounds once for its call, player and kind, however often the call runs.
struct SoundSeen {
    unsigned long call;
    std::int8_t player;
    GameEventKind kind;
};
constexpr int SOUNDS_SEEN = 128;
SoundSeen sounds_seen[SOUNDS_SEEN];
int sounds_seen_next = 0;
GameEventList frame_sounds;   // what this frame's runs made for the first time
GameEventList ending_sounds;  // the sounds of the call that ended the screen, held until confirmed

unsigned long recorded_to = 0;  // the last call fed to the recorder

void game_save(void*, int slot) {
    save_game_state_to(slot);
    slot_extra[slot] = {net_game.over_at, net_game.chosen_players};
}

void game_load(void*, int slot) {
    restore_game_state_from(slot);
    net_game.over_at = slot_extra[slot].over_at;
    net_game.chosen_players = slot_extra[slot].chosen_players;
}

std::uint64_t game_digest(void*, int slot) {
    return saved_game_state_digest(slot);
}

bool sounded_before(unsigned long call, const GameEvent& e) {
    for (const SoundSeen& seen : sounds_seen) {
        if (seen.call == call && seen.player == e.player && seen.kind == e.kind) {
            return true;
        }
    }
    sounds_seen[sounds_seen_next] = {call, e.player, e.kind};
    sounds_seen_next = (sounds_seen_next + 1) % SOUNDS_SEEN;
    return false;
}

// Keeps the sounds of a run of call that were not made before; those of a screen's end wait.
void note_sounds(unsigned long call, const GameEventList& events) {
    const bool ending = net_game.over_at == call;
    GameEventList& into = ending ? ending_sounds : frame_sounds;
    if (ending) {
        into.count = 0;
    }
    for (int k = 0; k < events.count; ++k) {
        if (!ending && sounded_before(call, events.events[k])) {
            continue;
        }
        if (into.count < GAME_EVENT_SLOTS) {
            into.events[into.count++] = events.events[k];
        }
    }
}

// A call of the screen: the keys into the queues, then the screen's rules. A call after the
// screen's end is void.
void game_advance(void*, unsigned long call, const int* keys, int count, bool) {
    if (net_game.over_at != 0) {
        return;
    }
    ++process_event_calls;
    for (int k = 0; k < count; ++k) {
        if (keys[k] != KEY_PAUSE) {
            queue_key(keys[k]);
        }
    }
    if (net_game.on == NetScreen::title) {
        net_game.chosen_players = title_call_choice();
        if (net_game.chosen_players != 0) {
            net_game.over_at = call;
        }
    } else if (play_frame_rules(net_game.players)) {
        net_game.over_at = call;
    }
    note_sounds(call, take_game_events());
}

}  // namespace

const NetGameOps NET_GAME_OPS = {game_save, game_load, game_advance, game_digest, nullptr};

void net_game_begin_session() {
    net_game.over_at = 0;
    net_game.chosen_players = 0;
    recorded_to = 0;
    std::memset(sounds_seen, 0, sizeof sounds_seen);
}

void net_game_begin_screen(NetScreen on, int players) {
    net_game.on = on;
    net_game.players = players;
    net_game.over_at = 0;
    net_game.chosen_players = 0;
}

void net_game_sound_frame() {
    play_sound_events(frame_sounds);
    frame_sounds.count = 0;
}

void net_game_end_screen() {
    if (net_game.on == NetScreen::game) {
        note_round_events(ending_sounds);  // the tally reads the confirmed last call's events
    }
    play_sound_events(ending_sounds);
    ending_sounds.count = 0;
}

void net_game_feed_recorder(const NetLink& link, const NetRollback& driver) {
    for (unsigned long call = recorded_to + 1; call <= driver.settled; ++call) {
        int keys[NET_LINK_KEYS_LIMIT];
        int recorded[NET_LINK_KEYS_LIMIT];
        const int count = net_link_keys(link, call, keys);
        int n = 0;
        for (int k = 0; k < count; ++k) {
            if (keys[k] != KEY_PAUSE) {
                recorded[n++] = keys[k];
            }
        }
        const int slot = static_cast<int>(call % NET_SAVE_SLOTS);
        const std::uint64_t digest = call % RECORD_MARK_CALLS == 0 && driver.slot_call[slot] == call
                                         ? saved_game_state_digest(slot)
                                         : 0;
        record_confirmed_call(call, digest, recorded, n);
        recorded_to = call;
    }
}
