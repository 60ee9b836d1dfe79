// Long random play of the real rules and flow, checking the game's invariants after every frame.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "flow/events.h"
#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/tiles.h"
#include "test_support.h"

namespace {

// Plays random games through the real title screen, key queues and frame rules, and stops at the
// first frame that breaks an invariant. press_random_keys() is installed as the key source and
// picks its keys by soak.screen, which enter_title_screen() switches around the title screen.
// After each frame check_invariants() inspects the global maps, pills, queues and snakes, in an
// order where earlier checks make later array lookups valid. All random choices come from one
// seeded generator, so a seed replays a run. Full-length runs also check memory growth and that
// every level and player count came up.
constexpr unsigned long DEFAULT_SEED = 20261222;
constexpr long DEFAULT_FRAMES = 1'000'000;
constexpr long EARLY_FRAMES = 10'000;  // peak memory is taken here and compared with the end
constexpr long MEMORY_GROWTH_LIMIT_KIB = 1024;
constexpr int LEVELS_PLAYED = LEVEL_COUNT + 1;  // level 0 after the title screen, then 1..9
constexpr long PRESENT_EVERY = 100;             // one frame in this many is drawn

// Chances per frame, as "one in N", of the keys the random players press.
constexpr unsigned STEER_ONE_IN = 6;
constexpr unsigned LENGTH_KEY_ONE_IN = 100;
constexpr unsigned DOUBLE_STRENGTH_ONE_IN = 3000;
constexpr unsigned LEVEL_KEY_ONE_IN = 1500;
constexpr unsigned RESTART_ONE_IN = 40000;
constexpr unsigned OTHER_KEY_ONE_IN = 500;

constexpr int STEER_KEYS[PLAYER_COUNT][4] = {
    {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
    {KEY_W, KEY_S, KEY_A, KEY_D},
};
constexpr int LONGER_KEY[PLAYER_COUNT] = {KEY_KP_PLUS, KEY_3};
constexpr int SHORTER_KEY[PLAYER_COUNT] = {KEY_KP_MINUS, KEY_2};
constexpr int DOUBLE_STRENGTH_KEY[PLAYER_COUNT] = {KEY_KP9, KEY_1};
constexpr int UNROUTED_KEYS[] = {32, 27, 13, 48, 52, 113, 256, 271, 284, 303};

enum class Screen { title, game };

// State shared between the test loop and the key callback, which has no parameter through which it
// could be told the current screen.
struct Soak {
    std::mt19937 keys_rng;
    Screen screen = Screen::title;
};

Soak soak;

bool one_in(unsigned n) {
    // Each call uses up one number of the generator, so adding, removing or reordering calls
    // changes the game that a given seed replays. n must not be 0.
    return soak.keys_rng() % n == 0;
}

template <std::size_t N>
int pick(const int (&keys)[N]) {
    return keys[soak.keys_rng() % N];
}

// Presses random keys for this call of process_event, as two players at one keyboard would.
int press_random_keys(unsigned long /*call*/) {
    // The title screen gets its own short odds and returns early: F1 or F2 comes on about half of
    // the calls, so the run does not linger there, and no game key is pressed.
    if (soak.screen == Screen::title) {
        if (one_in(4)) {
            push_key_down(pick(UNROUTED_KEYS));
        }
        if (one_in(2)) {
            push_key_down(one_in(2) ? KEY_F1 : KEY_F2);
        }
        return RUN_GOES_ON;
    }
    // Both players' keys are pressed even in a one-player game, so keys of an absent player are
    // part of the test.
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        if (one_in(STEER_ONE_IN)) {
            push_key_down(pick(STEER_KEYS[i]));
        }
        if (one_in(LENGTH_KEY_ONE_IN)) {
            push_key_down(one_in(2) ? LONGER_KEY[i] : SHORTER_KEY[i]);
        }
        if (one_in(DOUBLE_STRENGTH_ONE_IN)) {
            push_key_down(DOUBLE_STRENGTH_KEY[i]);
        }
    }
    // F6 a little more often than F5, so that the top levels come up between two title screens.
    if (one_in(LEVEL_KEY_ONE_IN)) {
        // Remainders 0 and 1 give F5 and 2, 3 and 4 give F6, a split of about 40 to 60.
        push_key_down(soak.keys_rng() % 5 < 2 ? KEY_F5 : KEY_F6);
    }
    if (one_in(RESTART_ONE_IN)) {
        push_key_down(KEY_F10);
    }
    if (one_in(OTHER_KEY_ONE_IN)) {
        push_key_down(pick(UNROUTED_KEYS));
    }
    return RUN_GOES_ON;
}

// The soak's keyboard: random keys pressed for real, then taken in.
constexpr key_ops RANDOM_KEYBOARD = {press_random_keys, take_key, nullptr, true};

bool in_field(int x, int y) {
    return x >= FIELD_LEFT && x <= FIELD_RIGHT && y >= FIELD_TOP && y <= FIELD_BOTTOM;
}

int cell_index(int x, int y) {
    // Cells are numbered column by column, so the messages below get x back with cell / MAP_HEIGHT
    // and y with cell % MAP_HEIGHT. There is no range check here; callers need coordinates that
    // are known to lie on the map.
    return x * MAP_HEIGHT + y;
}

int body_slot(const snake_type& snake, int k) {
    // The body is a ring in which k = 1 is the newest cell, one slot before head. In C++ the
    // remainder of a negative number is not positive, hence the added BODY_SLOTS: with 200 slots,
    // head 2 and k 5, -3 becomes 197.
    return ((snake.head - k) % BODY_SLOTS + BODY_SLOTS) % BODY_SLOTS;
}

// Checks one playing snake's record; writes the first broken rule into why.
bool check_record(int i, bool game_ended, char* why, std::size_t n) {
    const snake_type& s = player[i];
    const char* broken = nullptr;
    // The chain stops at the first broken rule, and its order matters at the end: in_field() has
    // to pass before get_tile_type() is asked about the head cell.
    if (s.head < 0 || s.head >= BODY_SLOTS) {
        broken = "head outside 0..199";
    } else if (s.length < 0 || s.length > MAX_TARGET_LENGTH) {
        broken = "length outside 0..199";
    } else if (s.target_length < MIN_TARGET_LENGTH || s.target_length > MAX_TARGET_LENGTH) {
        broken = "target_length outside 1..199";
    } else if (s.energy > MAX_ENERGY || s.energy < -1 || (s.energy == -1 && !game_ended)) {
        // An energy of -1 passes only in the frame that ended the game; 0 passes at any time.
        broken = "energy outside ..600, or below 0 in a game that goes on";
    } else if (s.move_delay < MIN_MOVE_DELAY || s.move_delay > MAX_MOVE_DELAY) {
        broken = "move_delay outside 2..4";
    } else if (s.move_timer > s.move_delay) {
        broken = "move_timer above move_delay";
    } else if (s.regen_timer < 0 || s.regen_timer > 3) {
        broken = "regen_timer outside 0..3";
    } else if (s.direction > HEADING_RIGHT || s.next_direction > HEADING_RIGHT) {
        broken = "heading outside 0..3";
    } else if (s.double_strength < 0) {
        broken = "double_strength below 0";
    } else if (s.blocked_by != TILE_TYPE_EMPTY && !is_obstacle(s.blocked_by)) {
        broken = "blocked_by neither floor nor an obstacle";
    } else if (!in_field(s.x, s.y)) {
        broken = "head cell outside the border";
    } else if (get_tile_type(s.x, s.y) == TILE_TYPE_WALL) {
        broken = "head cell on a wall";
    } else if (s.length > 0 &&
               (s.body[body_slot(s, 1)].x != s.x || s.body[body_slot(s, 1)].y != s.y)) {
        // A snake of length 0 has no body cell yet, so this comparison is skipped for it.
        broken = "newest body cell is not the head cell";
    }
    if (broken != nullptr) {
        std::snprintf(why, n,
                      "player %d: %s (head %d length %d target %d energy %d delay %d timer %d "
                      "regen %d at %d,%d)",
                      i + 1, broken, s.head, s.length, s.target_length, s.energy, s.move_delay,
                      s.move_timer, s.regen_timer, s.x, s.y);
        return false;
    }
    return true;
}

// Bit i is set for the tiles of player i.
struct TileOwners {
    unsigned char of[TILE_COUNT];
};
// Precomputes the owners of each tile number, so that the scan over the whole map in every frame
// needs one lookup per cell instead of a call for each player.
TileOwners tile_owners() {
    TileOwners owners{};
    for (int t = 0; t < TILE_COUNT; ++t) {
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            // The first player's tiles get value 1 and the second player's get 2.
            owners.of[t] |= is_player_tile(i, t) ? 1U << i : 0U;
        }
    }
    return owners;
}
const TileOwners TILE_OWNERS = tile_owners();

// Checks that every body cell shows its player's tiles and that no player tile lies anywhere
// else than on a body cell, the head cell, or a pulsing head cell the snake has just left (it is
// put back at the start of that snake's next update).
bool check_snakes_on_map(int players, char* why, std::size_t n) {
    static unsigned char owned[MAP_CELLS];  // bit i: the cell may show player i's tiles
    // The array is static and keeps the marks of the previous frame, which would hide stray tiles
    // if they were not cleared.
    std::memset(owned, 0, sizeof owned);
    for (int i = 0; i < players; ++i) {
        const snake_type& s = player[i];
        const auto bit = static_cast<unsigned char>(1U << i);
        for (int k = 1; k <= s.length; ++k) {
            const body_cell& c = s.body[body_slot(s, k)];
            // in_field() comes first because it guards the index into arena; the message repeats
            // the test and prints -1 for a cell outside.
            if (!in_field(c.x, c.y) || !is_player_tile(i, arena[cell_index(c.x, c.y)])) {
                std::snprintf(why, n, "player %d: body cell %d,%d (segment %d of %d) shows tile %d",
                              i + 1, c.x, c.y, k, s.length,
                              in_field(c.x, c.y) ? arena[cell_index(c.x, c.y)] : -1);
                return false;
            }
            owned[cell_index(c.x, c.y)] |= bit;
        }
        // The head cell is only allowed to show the snake's tiles, not required to. Its index is
        // valid because check_record() has already placed it inside the field.
        owned[cell_index(s.x, s.y)] |= bit;
        // A restore position with a coordinate of 0 or less is ignored, as is one outside the
        // field.
        if (s.restore_x > 0 && s.restore_y > 0 && in_field(s.restore_x, s.restore_y)) {
            owned[cell_index(s.restore_x, s.restore_y)] |= bit;
        }
    }
    for (int cell = 0; cell < MAP_CELLS; ++cell) {
        // The mask leaves the owners that have no right to this cell: a tile of the second player
        // (2) on a cell marked only for the first (1) gives 2 & ~1 = 2, a stray. In a one-player
        // game bit 1 is never marked, so any tile of the second player is reported.
        if ((TILE_OWNERS.of[arena[cell]] & ~owned[cell]) != 0) {
            std::snprintf(why, n, "stray tile %d of player %d at %d,%d", arena[cell],
                          is_player_tile(0, arena[cell]) ? 1 : 2, cell / MAP_HEIGHT,
                          cell % MAP_HEIGHT);
            return false;
        }
    }
    return true;
}

bool check_maps_pills_queues(char* why, std::size_t n) {
    // Once a frame is over the two maps must be identical byte for byte.
    if (std::memcmp(background_tile_map, arena, sizeof arena) != 0) {
        std::snprintf(why, n, "background_tile_map and arena differ");
        return false;
    }
    for (int cell = 0; cell < MAP_CELLS; ++cell) {
        // This must pass before check_snakes_on_map() runs, which uses the tile numbers as indexes
        // into TILE_OWNERS.
        if (arena[cell] < 0 || arena[cell] >= TILE_COUNT) {
            std::snprintf(why, n, "tile %d at %d,%d", arena[cell], cell / MAP_HEIGHT,
                          cell % MAP_HEIGHT);
            return false;
        }
    }
    // A full list, pill_num equal to PILL_SLOTS, is valid; the bound also limits the loop below.
    if (pill_num < 0 || pill_num > PILL_SLOTS) {
        std::snprintf(why, n, "pill_num %d", pill_num);
        return false;
    }
    for (int k = 0; k < pill_num; ++k) {
        const pill_type& p = pill[k];
        // Life runs from 0 to PILL_LIFE - 1 for a listed pill. Entries from pill_num onwards are
        // not looked at.
        if (!in_field(p.x, p.y) || p.life < 0 || p.life >= PILL_LIFE || p.type < 0 ||
            p.type >= PILL_TYPE_COUNT) {
            std::snprintf(why, n, "pill %d at %d,%d with life %d and type %d", k, p.x, p.y, p.life,
                          p.type);
            return false;
        }
    }
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        if (key_buffer_head[q] >= KEY_QUEUE_SLOTS || key_buffer_tail[q] >= KEY_QUEUE_SLOTS) {
            std::snprintf(why, n, "queue %d: head %d tail %d", q, key_buffer_head[q],
                          key_buffer_tail[q]);
            return false;
        }
    }
    return true;
}

bool check_invariants(int players, bool game_ended, char* why, std::size_t n) {
    // The maps come first and the snake records second, because check_snakes_on_map() indexes
    // arrays with tile numbers and head positions that those two have proved to be in range.
    if (!check_maps_pills_queues(why, n)) {
        return false;
    }
    for (int i = 0; i < players; ++i) {
        if (!check_record(i, game_ended, why, n)) {
            return false;
        }
    }
    return check_snakes_on_map(players, why, n);
}

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is the highest resident size so far, in KiB. It never falls, so the difference
    // of two readings shows growth even if the memory was given back.
    return usage.ru_maxrss;
}

unsigned long env_number(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    // An unset or empty variable gives the fallback; text that does not start with a number reads
    // as 0.
    return text != nullptr && *text != '\0' ? std::strtoul(text, nullptr, 10) : fallback;
}

int enter_title_screen() {
    // The screen has to be set before title_screen(), because the keys that leave it are pressed
    // while that call is running.
    soak.screen = Screen::title;
    const int players = title_screen();
    soak.screen = Screen::game;
    return players;
}

// A million frames of one- and two-player games on every level, through the title screen now
// and then. SNAKE_SOAK_SEED and SNAKE_SOAK_FRAMES replay a failure or shorten the run.
TEST(Soak, MillionRandomFramesKeepEveryInvariant) {
    reset_game_state();
    const unsigned long seed = env_number("SNAKE_SOAK_SEED", DEFAULT_SEED);
    const long frames_wanted = static_cast<long>(env_number("SNAKE_SOAK_FRAMES", DEFAULT_FRAMES));
    soak.keys_rng.seed(static_cast<std::mt19937::result_type>(seed));
    // This must be in place before the title screen is entered. It points at a global used outside
    // this test too, so both ways out of the test put live_keys back.
    key_source = &RANDOM_KEYBOARD;

    long frames = 0;
    long early_peak_kib = 0;
    long games_by_players[PLAYER_COUNT + 1] = {};
    long games_by_level[LEVELS_PLAYED] = {};
    long title_screens = 1;
    char why[256];

    int players = enter_title_screen();
    while (frames < frames_wanted) {
        // Keys still queued from the title screen or the previous game must not steer the new one.
        empty_key_queues();
        start_game(players);
        ++games_by_players[players];
        if (game_level < LEVELS_PLAYED) {
            ++games_by_level[game_level];
        }
        bool ended = false;
        while (!ended && frames < frames_wanted) {
            // A redraw costs SDL some hundred times what the rules of a frame cost, so most
            // frames run without it.
            if (frames % PRESENT_EVERY == 0) {
                // Frames 0, 100, 200 and so on go through play_frame(); the others take in the
                // keys and apply the rules directly.
                ended = play_frame(players);
            } else {
                process_event();
                ended = play_frame_rules(players);
            }
            // Counted before the check, so a failure message numbers frames from 1 and the early
            // memory reading comes after exactly EARLY_FRAMES frames.
            ++frames;
            if (!check_invariants(players, ended, why, sizeof why)) {
                // FAIL() returns from the test at once, so the key source has to be restored
                // before it.
                key_source = &live_keys;
                FAIL() << why << "\n  in frame " << frames << " of a " << players
                       << "-player game on level " << int{game_level}
                       << "; replay with SNAKE_SOAK_SEED=" << seed;
            }
            if (frames == EARLY_FRAMES) {
                early_peak_kib = peak_resident_kib();
            }
        }
        if (!ended) {
            // The frame limit was reached in the middle of a game, so there is no next game to
            // prepare.
            break;
        }
        clear_snakes(players);
        // Without a restart request the next game begins directly with the same number of players.
        if (game_restart != 0) {
            players = enter_title_screen();
            ++title_screens;
        }
    }
    key_source = &live_keys;

    const long final_peak_kib = peak_resident_kib();
    std::printf(
        "soak: seed %lu, %ld frames, %ld one-player and %ld two-player games, %ld title "
        "screens; peak resident memory %ld KiB after %ld frames, %ld KiB at the end\n",
        seed, frames, games_by_players[1], games_by_players[2], title_screens, early_peak_kib,
        EARLY_FRAMES, final_peak_kib);
    std::printf("soak: games by level 0..9:");
    for (const long games : games_by_level) {
        std::printf(" %ld", games);
    }
    std::printf("\n");
    RecordProperty("early_peak_kib", static_cast<int>(early_peak_kib));
    RecordProperty("final_peak_kib", static_cast<int>(final_peak_kib));

    // A shortened run may miss a level or a title screen by chance, and below EARLY_FRAMES it has
    // no early memory reading, so these totals are only demanded of a full-length run.
    if (frames_wanted >= DEFAULT_FRAMES) {
        EXPECT_LE(final_peak_kib - early_peak_kib, MEMORY_GROWTH_LIMIT_KIB) << "seed " << seed;
        EXPECT_GT(games_by_players[1], 0) << "seed " << seed;
        EXPECT_GT(games_by_players[2], 0) << "seed " << seed;
        EXPECT_GT(title_screens, 1) << "seed " << seed;
        for (int level = 0; level < LEVELS_PLAYED; ++level) {
            EXPECT_GT(games_by_level[level], 0)
                << "level " << level << " never played, seed " << seed;
        }
    }
}

}  // namespace
