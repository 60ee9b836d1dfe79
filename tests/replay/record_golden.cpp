// Makes the golden recordings: plays a scripted session through the program's own --record,
// with real key events from a script and from a small bot that steers toward the pills.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/pacing.h"
#include "replay_support.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/tiles.h"

namespace {

// Player player is steered by the bot from call from up to (not including) call to.
struct BotSpan {
    int player;
    unsigned long from, to;
};

struct Scenario {
    const char* name;
    std::span<const ScriptedKey> keys;
    std::span<const BotSpan> bots;
    unsigned long close_call;  // the window is closed in this call
};

// One player through levels 0 to 4 and back to 3, the bot eating pills, F10 to the title.
constexpr ScriptedKey ONE_PLAYER_KEYS[] = {
    {5, KEY_F1},    {1500, KEY_F6}, {3000, KEY_F6},  {4500, KEY_F6},
    {6000, KEY_F6}, {7500, KEY_F5}, {9000, KEY_F10},
};
constexpr BotSpan ONE_PLAYER_BOTS[] = {{0, 6, 9000}};

// Two players with every key of the key table, a full queue, unrouted keys and F5/F6.
constexpr ScriptedKey TWO_PLAYER_KEYS[] = {
    {5, KEY_F2},
    {300, KEY_KP9},
    {320, KEY_KP9},
    {500, KEY_KP_PLUS, 4},
    {700, KEY_1},
    {720, KEY_1},
    {900, KEY_KP_MINUS, 2},
    {1100, KEY_3, 2},
    {1300, KEY_2, 3},
    {1500, KEY_F6},
    {1800, 'x'},
    {1810, KEY_F1},
    {1820, 304},
    {2600, KEY_F6},
    {2610, KEY_UP},
    {2612, KEY_DOWN},
    {2614, KEY_LEFT},
    {2616, KEY_RIGHT},
    {2620, KEY_W},
    {2622, KEY_S},
    {2624, KEY_A},
    {2626, KEY_D},
    {3600, KEY_F5},
    {4800, KEY_F10},
};
constexpr BotSpan TWO_PLAYER_BOTS[] = {
    {0, 6, 2600}, {1, 6, 2600}, {0, 2640, 4800}, {1, 2640, 4800}};

// One player left alone runs into the wall and loses; the next game, on level 0, starts where
// the head stood, is steered for a while, then lost again.
constexpr ScriptedKey ENERGY_KEYS[] = {{5, KEY_F1}};
constexpr BotSpan ENERGY_BOTS[] = {{0, 700, 1600}};

// F10 back to the title twice, with keys on the title screen that must change nothing.
constexpr ScriptedKey TITLE_KEYS[] = {
    {5, KEY_F1}, {800, KEY_F10}, {900, KEY_UP, 3}, {905, KEY_W, 3},
    {910, 'x'},  {915, KEY_F5},  {950, KEY_F2},    {1800, KEY_F10},
};
constexpr BotSpan TITLE_BOTS[] = {{0, 6, 800}, {0, 951, 1800}, {1, 951, 1800}};

// Two players on levels 5 to 9: F6 five times on the way up from level 0, then 600 calls of
// play on each level with both bots steering, each player's extras on the way.
constexpr ScriptedKey HIGH_LEVEL_KEYS[] = {
    {5, KEY_F2},    {65, KEY_F6},    {125, KEY_F6}, {185, KEY_F6},        {245, KEY_F6},
    {305, KEY_F6},  {600, KEY_KP9},  {700, KEY_1},  {905, KEY_F6},        {1200, KEY_KP_PLUS},
    {1300, KEY_2},  {1505, KEY_F6},  {1800, KEY_3}, {1900, KEY_KP_MINUS}, {2105, KEY_F6},
    {2705, KEY_F6}, {3305, KEY_F10},
};
constexpr BotSpan HIGH_LEVEL_BOTS[] = {{0, 306, 3305}, {1, 306, 3305}};

// A long one-player session for measuring replay speed (not kept in the repository).
constexpr ScriptedKey LONG_KEYS[] = {{5, KEY_F1}};
constexpr BotSpan LONG_BOTS[] = {{0, 6, 100000}};

constexpr Scenario SCENARIOS[] = {
    {"one_player_levels", ONE_PLAYER_KEYS, ONE_PLAYER_BOTS, 9100},
    {"two_player_keys", TWO_PLAYER_KEYS, TWO_PLAYER_BOTS, 4900},
    {"energy_lost_level0", ENERGY_KEYS, ENERGY_BOTS, 3500},
    {"f10_title", TITLE_KEYS, TITLE_BOTS, 1900},
    {"two_players_levels_5_to_9", HIGH_LEVEL_KEYS, HIGH_LEVEL_BOTS, 3400},
    {"long_session", LONG_KEYS, LONG_BOTS, 100000},
};

constexpr int HEADING_KEYS[PLAYER_COUNT][HEADING_COUNT] = {{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT},
                                                           {KEY_W, KEY_S, KEY_A, KEY_D}};
constexpr int ROOM_WANTED = 80;  // free cells a heading must lead to, or it counts as a trap
constexpr int TRAP_PENALTY = 1000;

const Scenario* scenario = nullptr;
int pills_eaten = 0;
pill_type last_pills[PILL_SLOTS];
int last_pill_num = 0;

bool is_free(int x, int y) {
    return x >= 0 && x < MAP_WIDTH && y >= 0 && y < MAP_HEIGHT && !is_obstacle(get_tile_type(x, y));
}

// Free cells reachable from (x, y), counted up to ROOM_WANTED.
int room_from(int x, int y) {
    static int seen[MAP_CELLS];
    static int stamp = 0;
    static int queue[MAP_CELLS];
    ++stamp;
    int head = 0;
    int tail = 0;
    queue[tail++] = x * MAP_HEIGHT + y;
    seen[x * MAP_HEIGHT + y] = stamp;
    while (head < tail && tail < ROOM_WANTED) {
        const int cell = queue[head++];
        for (int h = 0; h < HEADING_COUNT; ++h) {
            const int nx = cell / MAP_HEIGHT + HEADINGS[h].dx;
            const int ny = cell % MAP_HEIGHT + HEADINGS[h].dy;
            if (is_free(nx, ny) && seen[nx * MAP_HEIGHT + ny] != stamp) {
                seen[nx * MAP_HEIGHT + ny] = stamp;
                queue[tail++] = nx * MAP_HEIGHT + ny;
            }
        }
    }
    return tail;
}

// Presses the key that turns player i toward the nearest pill through free room, once its
// queue is empty.
void steer(int i) {
    if (character_available(i) != 0) {
        return;
    }
    const snake_type& snake = player[i];
    int target = -1;
    int nearest = MAP_CELLS;
    for (int k = 0; k < pill_num; ++k) {
        const int d = std::abs(pill[k].x - snake.x) + std::abs(pill[k].y - snake.y);
        if (d < nearest) {
            nearest = d;
            target = k;
        }
    }
    int best = -1;
    int best_score = 0;
    for (int h = 0; h < HEADING_COUNT; ++h) {
        const int nx = snake.x + HEADINGS[h].dx;
        const int ny = snake.y + HEADINGS[h].dy;
        if (h == HEADINGS[snake.direction].opposite || !is_free(nx, ny)) {
            continue;
        }
        int score = target >= 0 ? std::abs(pill[target].x - nx) + std::abs(pill[target].y - ny)
                                : (h == snake.direction ? 0 : 1);
        if (room_from(nx, ny) < ROOM_WANTED) {
            score += TRAP_PENALTY;
        }
        if (best < 0 || score < best_score) {
            best = h;
            best_score = score;
        }
    }
    if (best >= 0 && best != snake.next_direction) {
        push_key_down(HEADING_KEYS[i][best]);
    }
}

// A pill of the last call whose cell a head now stands on was eaten.
void count_eaten_pills() {
    for (int k = 0; k < last_pill_num; ++k) {
        for (const snake_type& snake : player) {
            if (snake.x == last_pills[k].x && snake.y == last_pills[k].y) {
                ++pills_eaten;
                break;
            }
        }
    }
    std::memcpy(last_pills, pill, sizeof pill);
    last_pill_num = pill_num;
}

int play_scenario_call(unsigned long call) {
    count_eaten_pills();
    press_scripted_keys(scenario->keys, call);
    for (const BotSpan& bot : scenario->bots) {
        if (call >= bot.from && call < bot.to) {
            steer(bot.player);
        }
    }
    if (call == scenario->close_call) {
        std::fprintf(stderr, "%s: %d pills eaten\n", scenario->name, pills_eaten);
        push_window_close();
    }
    return RUN_GOES_ON;
}

// The scenario's keyboard: scripted and bot keys pressed for real, then taken in.
constexpr key_ops SCENARIO_KEYBOARD = {play_scenario_call, take_key, nullptr, true};

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3) {
        for (const Scenario& s : SCENARIOS) {
            if (std::strcmp(s.name, argv[1]) == 0) {
                scenario = &s;
            }
        }
    }
    if (scenario == nullptr) {
        std::fputs("usage: record_golden SCENARIO RECORD-OUT\nscenarios:", stderr);
        for (const Scenario& s : SCENARIOS) {
            std::fprintf(stderr, " %s", s.name);
        }
        std::fputs("\n", stderr);
        return 2;
    }
    frame_pacing = false;
    key_source = &SCENARIO_KEYBOARD;
    return run_program({"--record", argv[2]});
}
