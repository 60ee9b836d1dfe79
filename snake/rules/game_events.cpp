// The events of a frame.
#include "rules/game_events.h"

namespace {

GameEventList pending{};

}  // namespace

void report_game_event(int player, GameEventKind kind, int detail) {
    // Keeps the index below at 15 or less.
    if (pending.count == GAME_EVENT_SLOTS) {
        return;
    }
    pending.events[pending.count++] = {static_cast<std::int8_t>(player), kind,
                                       static_cast<std::int16_t>(detail)};
}

GameEventList take_game_events() {
    const GameEventList taken = pending;
    // Only the count is reset; old entries stay in the array and in later copies, so readers must
    // stop at count.
    pending.count = 0;
    return taken;
}
