// The computer opponent: the moves each strength must or must not make in small arenas, the keys
// it presses, and over many generated positions, never a step into a wall beside a free cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "case_names.h"
#include "computer/computer.h"
#include "computer/computer_keys.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tiles.h"

namespace {

using case_names::PrintTo;

constexpr int P1 = 0;
constexpr int P2 = 1;
constexpr int NONE = -2;  // no heading asked for or ruled out

// Where a picture's top-left character goes on the map.
constexpr int ORIGIN_X = 10;
constexpr int ORIGIN_Y = 10;

constexpr ComputerStrength ALL_STRENGTHS[] = {ComputerStrength::easy, ComputerStrength::normal,
                                              ComputerStrength::hard};

// Lays snake i along the cells of picture showing head (its head) and body (the rest): the body
// runs from the head through the cells next to each other, the head being the newest segment.
void lay_snake(int i, const std::vector<std::string>& picture, char head, char body,
               std::uint8_t heading, int energy) {
    snake_type& snake = player[i];
    std::vector<body_cell> cells;
    for (int row = 0; row < static_cast<int>(picture.size()); ++row) {
        for (int col = 0; col < static_cast<int>(picture[row].size()); ++col) {
            if (picture[row][col] == head) {
                cells.push_back({ORIGIN_X + col, ORIGIN_Y + row});
            }
        }
    }
    snake = {};
    snake.restore_x = -1;
    snake.restore_y = -1;
    snake.move_delay = START_MOVE_DELAY;
    snake.move_timer = START_MOVE_DELAY;  // its step is due in the coming frame
    snake.blocked_by = TILE_TYPE_EMPTY;
    snake.direction = heading;
    snake.next_direction = heading;
    snake.energy = energy;
    if (cells.empty()) {  // no such snake: a head shut in a far corner of walls
        snake.x = MAP_WIDTH - 2;
        snake.y = MAP_HEIGHT - 2;
        return;
    }
    auto is_body = [&](int x, int y) {
        const int row = y - ORIGIN_Y;
        const int col = x - ORIGIN_X;
        return row >= 0 && row < static_cast<int>(picture.size()) && col >= 0 &&
               col < static_cast<int>(picture[row].size()) && picture[row][col] == body;
    };
    for (bool grown = true; grown;) {
        grown = false;
        const body_cell last = cells.back();
        for (const heading_rule& step : HEADINGS) {
            const body_cell next = {last.x + step.dx, last.y + step.dy};
            bool taken = false;
            for (const body_cell& c : cells) {
                taken = taken || (c.x == next.x && c.y == next.y);
            }
            if (!taken && is_body(next.x, next.y)) {
                cells.push_back(next);
                grown = true;
                break;
            }
        }
    }
    const int length = static_cast<int>(cells.size());
    snake.length = length;
    snake.target_length = length;
    snake.head = length % BODY_SLOTS;
    for (int k = 0; k < length; ++k) {
        snake.body[length - 1 - k] = cells[k];
        set_tile(cells[k].x, cells[k].y, TILE_TYPE_PLAYER[i]);
    }
    snake.x = cells[0].x;
    snake.y = cells[0].y;
}

// A map of walls with picture drawn at the origin: '#' wall, '.' floor, 'A' and 'a' player 1's
// head and body, 'B' and 'b' player 2's, 'H' and 'I' pills on floor.
void lay_position(const std::vector<std::string>& picture, std::uint8_t heading_1, int energy_1,
                  std::uint8_t heading_2 = HEADING_UP) {
    restore_start_state();
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            set_tile(x, y, TILE_TYPE_WALL);
        }
    }
    pill_num = 0;
    for (int row = 0; row < static_cast<int>(picture.size()); ++row) {
        for (int col = 0; col < static_cast<int>(picture[row].size()); ++col) {
            const int x = ORIGIN_X + col;
            const int y = ORIGIN_Y + row;
            const char c = picture[row][col];
            if (c == '#') {
                continue;
            }
            set_tile(x, y, TILE_TYPE_EMPTY);
            if (c == 'H' || c == 'I') {
                const int type = c == 'H' ? PILL_HEALTH : PILL_DOUBLE_STRENGTH;
                pill[pill_num++] = {x, y, type, PILL_LIFE};
                set_tile(x, y, pill_font_map[type]);
            }
        }
    }
    lay_snake(P1, picture, 'A', 'a', heading_1, energy_1);
    lay_snake(P2, picture, 'B', 'b', heading_2, START_ENERGY);
}

// A room with the snake heading up in the open, an H pill four cells to its left.
const std::vector<std::string> ROOM_WITH_H_PILL = {
    "######################", "#....................#", "#....................#",
    "#....................#", "#....................#", "#....................#",
    "#....................#", "#.....H...A..........#", "#.........a..........#",
    "#.........a..........#", "#.........a..........#", "#....................#",
    "#....................#", "#....................#", "######################",
};

struct MoveCase {
    const char* name;
    std::vector<std::string> picture;
    std::uint8_t heading;
    int energy;
    std::vector<ComputerStrength> strengths;
    int must;      // the heading each of them takes, or NONE
    int must_not;  // a heading none of them takes, or NONE
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, EachStrengthMakesOrAvoidsTheMove) {
    const MoveCase& c = GetParam();
    for (const ComputerStrength strength : c.strengths) {
        lay_position(c.picture, c.heading, c.energy);
        const int heading = computer_heading(P1, strength);
        if (c.must != NONE) {
            EXPECT_EQ(heading, c.must) << computer_strength_name(strength);
        }
        if (c.must_not != NONE) {
            EXPECT_NE(heading, c.must_not) << computer_strength_name(strength);
        }
    }
}

const std::vector<ComputerStrength> EVERY = {ComputerStrength::easy, ComputerStrength::normal,
                                             ComputerStrength::hard};

INSTANTIATE_TEST_SUITE_P(
    Computer, Moves,
    ::testing::Values(MoveCase{"TurnsToTheOnlyFreeCellBeside",
                               {"#######", "#.....#", "#aaaA##", "#######"},
                               HEADING_RIGHT,
                               START_ENERGY,
                               EVERY,
                               HEADING_UP,
                               NONE},
                      MoveCase{"NeverIntoTheWallAheadWithFreeSides",
                               {"#######", "#.....#", "#.aaA##", "#.....#", "#######"},
                               HEADING_RIGHT,
                               START_ENERGY,
                               EVERY,
                               NONE,
                               HEADING_RIGHT},
                      MoveCase{"LeavesThePocketByItsOnlyWayOut",
                               {"################", "#..............#", "#..............#",
                                "#..............#", "#..............#", "#####.##########",
                                "#aaaaA...#", "##########"},
                               HEADING_RIGHT,
                               START_ENERGY,
                               EVERY,
                               HEADING_UP,
                               HEADING_RIGHT},
                      MoveCase{"KeepsOutOfADeadEndBeside",
                               {"################", "#..............#", "#..............#",
                                "#.....A........#", "#.....a........#", "#.....a........#",
                                "#.....a........#", "#######.########", "      #.#", "      ###"},
                               HEADING_DOWN,
                               START_ENERGY,
                               EVERY,
                               NONE,
                               HEADING_DOWN},
                      MoveCase{"ShutInWantsNoHeading",
                               {"######", "#aaaA#", "######"},
                               HEADING_RIGHT,
                               START_ENERGY,
                               EVERY,
                               COMPUTER_NO_HEADING,
                               NONE},
                      MoveCase{"GoesForAnHPillWhenLowOnEnergy",
                               ROOM_WITH_H_PILL,
                               HEADING_UP,
                               100,
                               {ComputerStrength::normal, ComputerStrength::hard},
                               HEADING_LEFT,
                               NONE},
                      MoveCase{"LeavesTheHPillWhenFullOfEnergy",
                               ROOM_WITH_H_PILL,
                               HEADING_UP,
                               MAX_ENERGY,
                               {ComputerStrength::normal},
                               NONE,
                               HEADING_LEFT}),
    case_names::by_name);

// The first position above, with the snake as player 1's or player 2's.
void lay_turn_up(int i) {
    const std::vector<std::string> picture = {
        "#######",
        i == P1 ? "#.....#" : "#.....#",
        i == P1 ? "#aaaA##" : "#bbbB##",
        "#######",
    };
    lay_position(picture, HEADING_RIGHT, START_ENERGY, HEADING_RIGHT);
}

struct KeyCase {
    const char* name;
    int player;
    int expected_key;
};

class HeadingKeys : public ::testing::TestWithParam<KeyCase> {};

// The computer presses its own heading row's game key, and only in a call whose frame steps it.
TEST_P(HeadingKeys, PressedOnlyWhenTheStepIsDueAndTheQueueEmpty) {
    const KeyCase& c = GetParam();
    for (const ComputerStrength strength : ALL_STRENGTHS) {
        lay_turn_up(c.player);
        EXPECT_EQ(computer_key(c.player, strength), c.expected_key);
        EXPECT_EQ(binding_for_game_key(c.expected_key)->queue, c.player);
        EXPECT_EQ(key_action(c.player, c.expected_key), KeyAction::up);

        player[c.player].move_timer = START_MOVE_DELAY - 1;
        EXPECT_EQ(computer_key(c.player, strength), KEY_UNKNOWN) << "step not due";

        lay_turn_up(c.player);
        queue_key(c.expected_key);
        EXPECT_EQ(computer_key(c.player, strength), KEY_UNKNOWN) << "a key waits";
    }
}

INSTANTIATE_TEST_SUITE_P(Computer, HeadingKeys,
                         ::testing::Values(KeyCase{"Player1", P1, KEY_UP},
                                           KeyCase{"Player2", P2, KEY_W}),
                         case_names::by_name);

// A source behind the computer, and an observer of every key taken in.
int base_calls = 0;
std::vector<int> keys_taken;
constexpr key_ops BASE_SOURCE = {[](unsigned long) {
                                     ++base_calls;
                                     return RUN_GOES_ON;
                                 },
                                 take_key, nullptr, true};
constexpr key_ops KEY_WATCHER = {nullptr, [](unsigned long, int k) { keys_taken.push_back(k); },
                                 nullptr, false};

struct SourceCase {
    const char* name;
    ComputerSides sides;
    std::vector<int> pressed;  // key-downs in the call
    std::vector<int> taken;    // every key taken in, the computer's first
};

class ComputerSource : public ::testing::TestWithParam<SourceCase> {
  protected:
    void SetUp() override {
        base_calls = 0;
        keys_taken.clear();
        key_source = &BASE_SOURCE;
        key_observer = &KEY_WATCHER;
    }
    void TearDown() override {
        remove_computer_keys();
        key_source = &live_keys;
        key_observer = nullptr;
    }
};

// In front of another source, the computer takes in its heading keys at the call's start, after
// that source's own start; a key of a snake it steers does nothing, every other key goes on.
TEST_P(ComputerSource, TakesItsHeadingKeysAndDropsItsSnakesOthers) {
    const SourceCase& c = GetParam();
    // Both snakes face a wall with the only free cell above: each computer turns up.
    lay_position({"#######", "#.....#", "#aaaA##", "#######", "#.....#", "#bbbB##", "#######"},
                 HEADING_RIGHT, START_ENERGY, HEADING_RIGHT);
    install_computer_keys(c.sides);
    ASSERT_TRUE(computer_keys_installed());
    key_source->call_started(1);
    for (const int k : c.pressed) {
        key_source->key_down(1, k);
    }
    EXPECT_EQ(base_calls, 1);
    EXPECT_EQ(keys_taken, c.taken);
    remove_computer_keys();
    EXPECT_EQ(key_source, &BASE_SOURCE);
    EXPECT_FALSE(computer_keys_installed());
}

constexpr ComputerStrength NORMAL = ComputerStrength::normal;

INSTANTIATE_TEST_SUITE_P(
    Computer, ComputerSource,
    ::testing::Values(SourceCase{"AgainstQuendar",
                                 {{false, true}, {NORMAL, NORMAL}},
                                 {KEY_W, KEY_UP, KEY_2, KEY_KP9, KEY_F10},
                                 {KEY_W, KEY_UP, KEY_KP9, KEY_F10}},
                      SourceCase{"BothSides",
                                 {{true, true}, {NORMAL, ComputerStrength::hard}},
                                 {KEY_DOWN, KEY_S, KEY_KP_PLUS, KEY_3, KEY_F5, KEY_F1},
                                 {KEY_UP, KEY_W, KEY_F5, KEY_F1}}),
    case_names::by_name);

TEST(ComputerKeys, NothingPressedToGoStraightOn) {
    lay_position(ROOM_WITH_H_PILL, HEADING_UP, MAX_ENERGY);
    ASSERT_EQ(computer_heading(P1, ComputerStrength::normal), HEADING_UP);
    EXPECT_EQ(computer_key(P1, ComputerStrength::normal), KEY_UNKNOWN);
}

TEST(ComputerKeys, TheKeyTurnsTheSnakeInTheRules) {
    lay_turn_up(P1);
    queue_key(computer_key(P1, ComputerStrength::normal));
    play_frame_rules(2);
    EXPECT_EQ(player[P1].direction, HEADING_UP);
    EXPECT_EQ(player[P1].y, ORIGIN_Y + 1);
}

TEST(ComputerStrengthNames, ReadBackAndUnknownRefused) {
    for (const ComputerStrength strength : ALL_STRENGTHS) {
        ComputerStrength read = ComputerStrength::easy;
        ASSERT_TRUE(computer_strength_from_name(computer_strength_name(strength), &read));
        EXPECT_EQ(read, strength);
    }
    ComputerStrength untouched = ComputerStrength::hard;
    for (const char* wrong : {"", "Hard", "hard ", "medium", "easy,hard"}) {
        EXPECT_FALSE(computer_strength_from_name(wrong, &untouched)) << wrong;
        EXPECT_EQ(untouched, ComputerStrength::hard);
    }
}

// The headings whose cell beside the head of snake is free and which do not reverse it.
std::vector<int> free_headings(const snake_type& snake) {
    std::vector<int> free;
    for (int h = 0; h < HEADING_COUNT; ++h) {
        if (h != HEADINGS[snake.direction].opposite &&
            !is_obstacle(get_tile_type(snake.x + HEADINGS[h].dx, snake.y + HEADINGS[h].dy))) {
            free.push_back(h);
        }
    }
    return free;
}

// Games of each strength against itself on every level, from varied generator states: at every
// decision the heading is one of the free cells beside the head when there is one, none when
// there is none, the same when asked twice, and asking changes no game state.
TEST(GeneratedPositions, NeverIntoAWallWhileACellBesideIsFree) {
    constexpr int FRAMES = 800;
    int decisions = 0;
    for (const ComputerStrength strength : ALL_STRENGTHS) {
        for (int level = 1; level <= LEVEL_COUNT; ++level) {
            restore_start_state();
            next_rand = static_cast<std::uint32_t>(level * 0x2F1D3 + static_cast<int>(strength));
            game_level = static_cast<unsigned char>(level);
            start_game(2);
            for (int frame = 0; frame < FRAMES && !game_ended; ++frame) {
                for (int i = 0; i < PLAYER_COUNT; ++i) {
                    const snake_type& snake = player[i];
                    if (snake.move_timer >= snake.move_delay) {
                        const std::uint64_t before = game_state_digest();
                        const int heading = computer_heading(i, strength);
                        ASSERT_EQ(computer_heading(i, strength), heading);
                        ASSERT_EQ(game_state_digest(), before);
                        const std::vector<int> free = free_headings(snake);
                        if (free.empty()) {
                            ASSERT_EQ(heading, COMPUTER_NO_HEADING);
                        } else {
                            ASSERT_NE(std::find(free.begin(), free.end(), heading), free.end())
                                << computer_strength_name(strength) << " level " << level
                                << " frame " << frame << " player " << i;
                        }
                        ++decisions;
                    }
                    const int key = computer_key(i, strength);
                    if (key != KEY_UNKNOWN) {
                        queue_key(key);
                    }
                }
                play_frame_rules(2);
            }
        }
    }
    EXPECT_GT(decisions, 5000);
}

}  // namespace
