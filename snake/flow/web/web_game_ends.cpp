// The page told of every game's end in the browser build: the game's number, the call it ended
// in, its level and restart flag, and the digest of the game state, as the browser tests compare
// them with the native game's.
#include <emscripten.h>

#include <cinttypes>
#include <cstdio>

#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/rules.h"
#include "rules/state.h"

namespace {

int games_ended = 0;

// The body is JavaScript, which the formatter would break.
// clang-format off
EM_JS(void, tell_game_end, (int game, double call, int level, int restart, const char* digest), {
    if (Module.onGameEnd) {
        Module.onGameEnd({game, call, level, restart, digest: UTF8ToString(digest)});
    }
});
// clang-format on

void tell_page_of_game_end() {
    ++games_ended;
    char digest[17];
    snprintf(digest, sizeof digest, "%016" PRIx64, game_state_digest());
    tell_game_end(games_ended, static_cast<double>(process_event_calls), game_level, game_restart,
                  digest);
}

constexpr flow_ops TELL_THE_PAGE = {nullptr, tell_page_of_game_end};

// Installed as the program starts; the program links this file whole.
const bool installed = (flow_observer = &TELL_THE_PAGE, true);

}  // namespace
