// Shared set-up of the unit tests.
#include "test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "flow/events.h"
#include "flow/graphics.h"
#include "platform/event_pump.h"
#include "platform/pacing.h"
#include "platform/render.h"
#include "rules/game_events.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tiles.h"

namespace {

// SDL and the 640x480 window come up once, on the dummy driver, for the whole test program.
class SdlEnvironment : public ::testing::Environment {
  public:
    // The order matters: init_screen runs only once SDL's video is up, and a failed ASSERT leaves
    // SetUp at once, so the window is not tried after a failed SDL_Init.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        init_screen();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { SDL_Quit(); }
};

// Registered during static initialization, before the tests run. GoogleTest takes ownership of the
// object, so nothing here deletes it.
const auto* const sdl_environment = ::testing::AddGlobalTestEnvironment(new SdlEnvironment);

constexpr int SCRIPT_SLOTS = 256;
ScriptedKey script[SCRIPT_SLOTS];
int script_length = 0;
// The value of process_event_calls when the script was installed. Script entries count from it:
// installed at 40, call 41 is the script's call 1.
unsigned long script_first_call = 0;
unsigned long script_call_limit = 0;
void (*script_observer)(unsigned long call) = nullptr;

// The observer runs before the keys are pushed, so it sees the state that the call's own keys have
// not yet touched. The limit itself is still allowed: with 100000, call 100001 aborts.
int press_script_of_call(unsigned long call) {
    const unsigned long n = call - script_first_call;
    if (n > script_call_limit) {
        std::fprintf(stderr, "scripted run went past %lu process_event calls\n", script_call_limit);
        std::abort();
    }
    if (script_observer != nullptr) {
        script_observer(n);
    }
    press_scripted_keys(std::span(script, script_length), n);
    return RUN_GOES_ON;
}

// The scripted keyboard: keys pressed for real just before their calls, then taken in.
constexpr key_ops SCRIPTED_KEYBOARD = {press_script_of_call, take_key, nullptr, true};

}  // namespace

void reset_game_state() {
    drop_pending_input();
    restore_start_state();
    reset_program_wiring();
    frame_pacing = false;
    take_game_events();
}

// All keys are queued before the single process_event call, so they arrive together rather than
// one per call.
void press_keys(std::initializer_list<int> keys) {
    for (const int k : keys) {
        push_key_down(k);
    }
    process_event();
}

std::vector<int> take_all(int q) {
    std::vector<int> keys;
    while (character_available(q) != 0) {
        keys.push_back(get_character(q));
    }
    return keys;
}

int count_tiles(int tile) {
    int count = 0;
    for (const int t : background_tile_map) {
        count += t == tile ? 1 : 0;
    }
    return count;
}

// The map is stored column by column: y + 1 is the next element, x + 1 is MAP_HEIGHT elements on.
int map_tile(int x, int y) {
    return background_tile_map[x * MAP_HEIGHT + y];
}

bool screen_cell_shows(int x, int y, int tile) {
    for (int row = 0; row < TILE_SIZE; ++row) {
        // For cell (3, 2), row 1 and column 5, the pixel is x = 8 * 3 + 5 = 29, y = 8 * 2 + 1 =
        // 17.
        for (int column = 0; column < TILE_SIZE; ++column) {
            const int px = TILE_SIZE * x + column;
            const int py = TILE_SIZE * y + row;
            Uint32 value;
            // Copies four bytes, so the surface needs four-byte pixels. Rows are stepped by pitch,
            // which is in bytes and may include padding.
            std::memcpy(&value,
                        static_cast<Uint8*>(screen->pixels) + py * screen->pitch +
                            px * screen->format->BytesPerPixel,
                        sizeof value);
            Uint8 r, g, b;
            SDL_GetRGB(value, screen->format, &r, &g, &b);
            const int c = tile_bit_map[tile][row][column];
            if (r != color_plate_r[c] || g != color_plate_g[c] || b != color_plate_b[c]) {
                return false;
            }
        }
    }
    return true;
}

std::string screen_text(int x, int y, int length) {
    constexpr const char* TEXT_CHARACTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ!,-./:;?";
    std::string text;
    for (int k = 0; k < length; ++k) {
        char shown = '~';
        if (screen_cell_shows(x + k, y, TILE_TYPE_EMPTY)) {
            shown = ' ';
        } else if (screen_cell_shows(x + k, y, TILE_TYPE_WALL)) {
            shown = '#';
        } else {
            // The first match wins, so if two characters had the same artwork, the one earlier in
            // the list would be reported.
            for (const char* c = TEXT_CHARACTERS; *c != '\0'; ++c) {
                if (screen_cell_shows(x + k, y, tile_for_char(*c))) {
                    shown = *c;
                    break;
                }
            }
        }
        text += shown;
    }
    return text;
}

void fill_map(int tile) {
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            set_tile(x, y, tile);
        }
    }
}

// The entries are copied, so the caller's vector need not outlive the call. Too long a script
// fails the test and leaves the former script and key source in place.
void script_keys(const std::vector<ScriptedKey>& keys, void (*observe)(unsigned long call),
                 unsigned long call_limit) {
    ASSERT_LE(keys.size(), static_cast<std::size_t>(SCRIPT_SLOTS));
    script_length = 0;
    for (const ScriptedKey& k : keys) {
        script[script_length++] = k;
    }
    script_first_call = process_event_calls;
    script_call_limit = call_limit;
    script_observer = observe;
    key_source = &SCRIPTED_KEYBOARD;
}

// The script goes in last: the reset puts the key source back, and script calls are counted from
// the moment of installing.
void start_test_game(int players, int level, const std::vector<ScriptedKey>& keys) {
    reset_game_state();
    game_level = static_cast<unsigned char>(level);
    start_game(players);
    script_keys(keys);
}

// Both directions are set, so no earlier turn is left waiting. The maps are not touched.
void place_snake(int i, int x, int y, std::uint8_t heading) {
    player[i].x = x;
    player[i].y = y;
    player[i].direction = heading;
    player[i].next_direction = heading;
}

// A result equal to count does not tell whether the game ended in the last frame or still runs.
int run_frames(int players, int count) {
    for (int frame = 1; frame <= count; ++frame) {
        if (play_frame(players)) {
            return frame;
        }
    }
    return count;
}

// Steps the real generator from before and then restores it, so the game's random sequence is
// undisturbed. Equal states give 0.
int draws_between(std::uint32_t before, std::uint32_t after) {
    constexpr int MAX_DRAWS = 1000000;
    const std::uint32_t saved = next_rand;
    next_rand = before;
    int draws = -1;
    for (int n = 0; n <= MAX_DRAWS; ++n) {
        if (next_rand == after) {
            draws = n;
            break;
        }
        rand_num();
    }
    next_rand = saved;
    return draws;
}

std::uint32_t rand_state_before(std::uint32_t result) {
    // The multiplier is odd, so it has an inverse modulo 2^24; Newton's step doubles the
    // number of correct low bits each time.
    constexpr std::uint32_t MULTIPLIER = 0x43FD43FD;
    constexpr std::uint32_t INCREMENT = 0xC39EC3;
    // An odd number is its own inverse modulo 8, so the start has 3 correct bits; the steps give
    // 6, 12, 24 and more, past the 24 needed.
    std::uint32_t inverse = MULTIPLIER;
    for (int k = 0; k < 5; ++k) {
        inverse *= 2U - MULTIPLIER * inverse;
    }
    // Unsigned wraparound keeps this right when result is below INCREMENT. A result of 0xC39EC3
    // gives state 0.
    return ((result - INCREMENT) * inverse) & 0xFFFFFFU;
}
