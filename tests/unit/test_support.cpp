// Shared set-up of the unit tests.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

#include "keys.h"
#include "level.h"
#include "pacing.h"
#include "pills.h"
#include "render.h"
#include "rules.h"
#include "tiles.h"

namespace {

// SDL and the 640x480 window come up once, on the dummy driver, for the whole test program.
class SdlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // SDL must be up before init_screen. A failed ASSERT leaves SetUp at once, so the window
        // is not attempted without it.
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        init_screen();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { SDL_Quit(); }
};

// Initialising this global registers the environment before main runs. GoogleTest takes ownership
// and deletes the object, so nothing here may.
const auto* const sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

void push_key_event(Uint8 type, int k) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = static_cast<SDLKey>(k);
    // SDL 1.2 returns 0 when the event was queued and -1 when it was not, for instance with a full
    // queue.
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

}  // namespace

void reset_game_state() {
    SDL_Event event;
    // Drains events left by an earlier test, which the next process_event could otherwise take as
    // its own.
    while (SDL_PollEvent(&event) != 0) {
    }
    std::memset(background_tile_map, 0, sizeof background_tile_map);
    std::memset(arena, 0, sizeof arena);
    std::memset(key_buffer, 0, sizeof key_buffer);
    std::memset(key_buffer_head, 0, sizeof key_buffer_head);
    std::memset(key_buffer_tail, 0, sizeof key_buffer_tail);
    std::memset(player, 0, sizeof player);
    std::memset(pill, 0, sizeof pill);
    pill_num = 0;
    next_rand = RAND_START;
    game_level = 0;
    game_restart = 0;
    process_event_hook = nullptr;
    frame_pacing = false;
}

void push_key_down(int k) {
    push_key_event(SDL_KEYDOWN, k);
}

void push_key_up(int k) {
    push_key_event(SDL_KEYUP, k);
}

void press_keys(std::initializer_list<int> keys) {
    // All keys are queued before the single process_event call, so it finds them together.
    for (const int k : keys) {
        push_key_down(k);
    }
    process_event();
}

int count_tiles(int tile) {
    int count = 0;
    // Looks at background_tile_map only; arena is not counted.
    for (const int t : background_tile_map) {
        count += t == tile ? 1 : 0;
    }
    return count;
}
