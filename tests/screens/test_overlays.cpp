// Tests of what is drawn over the picture and never into the tile maps: the help (H, F12), the
// sign of the status rows (M, F11), and the keys' names they show. Keys go in as real SDL events.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "computer/computer_keys.h"
#include "flow/events.h"
#include "flow/graphics.h"
#include "flow/pause.h"
#include "platform/event_pump.h"
#include "platform/program_keys.h"
#include "platform/render.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "rules/keys.h"
#include "rules/rules.h"
#include "rules/tally.h"
#include "rules/tiles.h"
#include "screens/caption.h"
#include "screens/help_screen.h"
#include "screens/pause_box.h"
#include "screens/screen_key_names.h"
#include "screens/signs.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

bool in_tile_alphabet(char c) {
    return c == ' ' || tile_for_char(c) >= 0;
}

// Both maps, to show that a drawing left them as they were.
struct Maps {
    std::vector<int> picture, field;
    bool operator==(const Maps&) const = default;
};

Maps maps_now() {
    return {{std::begin(background_tile_map), std::end(background_tile_map)},
            {std::begin(arena), std::end(arena)}};
}

// The row of the screen where line k of the help stands, for a help of count lines.
int help_row(int k, int count) {
    return (MAP_HEIGHT - (count + 4)) / 2 + 2 + k;
}

// A game on level 1 whose status rows and arena hold the labels, the bars and a few walls.
void lay_a_game() {
    start_test_game(2, 1);
    for (int i = 0; i < 2; ++i) {
        draw_energy_bar(i);
    }
    for (int x = 10; x < 70; x += 3) {
        set_tile(x, 20, TILE_TYPE_WALL);
    }
}

// Every cell not in rows top..bottom from column left to right shows the map.
void expect_map_outside(int left, int top, int right, int bottom) {
    for (int x = 0; x < MAP_WIDTH; ++x) {
        for (int y = 0; y < MAP_HEIGHT; ++y) {
            if (x < left || x > right || y < top || y > bottom) {
                ASSERT_TRUE(screen_cell_shows(x, y, map_tile(x, y))) << "cell " << x << "," << y;
            }
        }
    }
}

class Overlays : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_game_state();
        reset_match_tally();
        set_sound_muted(false);
        clear_sign();
    }
    void TearDown() override {
        sound_device_open = false;
        pause_offered = false;
        pause_link = nullptr;
        if ((screen_flags & SDL_FULLSCREEN) != 0) {
            toggle_fullscreen();
        }
        set_sound_muted(false);
        clear_sign();
        close_help_for_key();
        reset_match_tally();
        caption_facts = {};
    }
};

struct Press {
    int key;
    int mod = 0;
};

struct HelpKeysCase {
    const char* name;
    bool in_game;  // false: the title screen
    std::vector<Press> presses;
    std::vector<int> queued[KEY_QUEUE_COUNT];  // what the queues hold afterwards
};

class HelpKeys : public Overlays, public ::testing::WithParamInterface<HelpKeysCase> {};

// All presses go into the input of one frame, one process_event call: the help opens and closes
// within it, held by the frame's input as a pause is.
TEST_P(HelpKeys, HoldTheProgramAndTheClosingKeyDoesNothingElse) {
    const HelpKeysCase& c = GetParam();
    pause_offered = c.in_game;
    for (const Press& press : c.presses) {
        push_key_down(press.key, press.mod);
    }
    const unsigned long calls = process_event_calls;
    take_frame_input();
    EXPECT_EQ(process_event_calls, calls + 1);
    EXPECT_EQ(next_rand, RAND_START);
    EXPECT_FALSE(help_shown());
    EXPECT_FALSE(game_paused());
    for (int q = 0; q < KEY_QUEUE_COUNT; ++q) {
        EXPECT_EQ(take_all(q), c.queued[q]) << "queue " << q;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, HelpKeys,
    ::testing::Values(
        HelpKeysCase{"AnotherKeyClosesIt", true, {{KEY_H}, {KEY_UP}, {KEY_DOWN}}, {{KEY_DOWN}}},
        HelpKeysCase{"F12AsH", true, {{KEY_F12}, {KEY_W}, {KEY_S}}, {{}, {KEY_S}}},
        HelpKeysCase{
            "ShiftedH", true, {{KEY_H, KMOD_LSHIFT}, {KEY_F10}, {KEY_F5}}, {{}, {}, {KEY_F5}}},
        HelpKeysCase{"HAgainClosesIt", true, {{KEY_H}, {KEY_H}, {KEY_LEFT}}, {{KEY_LEFT}}},
        HelpKeysCase{"OnTheTitleScreen", false, {{KEY_H}, {KEY_F1}, {KEY_F2}}, {{}, {}, {KEY_F2}}},
        HelpKeysCase{"ProgramKeysLeaveItOpen",
                     true,
                     {{KEY_H}, {KEY_M}, {KEY_F11}, {KEY_F11}, {KEY_M}, {KEY_1}, {KEY_2}},
                     {{}, {KEY_2}}},
        // P under the help pauses; the key that closes the help leaves the pause, which drops
        // keys until P.
        HelpKeysCase{"PauseUnderTheHelp",
                     true,
                     {{KEY_H}, {KEY_P}, {KEY_UP}, {KEY_DOWN}, {KEY_P}, {KEY_LEFT}},
                     {{KEY_LEFT}}},
        HelpKeysCase{"HelpOverAPause",
                     true,
                     {{KEY_P}, {KEY_H}, {KEY_UP}, {KEY_P}, {KEY_DOWN}},
                     {{KEY_DOWN}}}),
    case_names::by_name);

// The help is drawn over the picture in a framed box, with the lines compose_help writes; the
// maps keep the game, and outside the box the picture is the map's.
TEST_F(Overlays, HelpIsABoxOverTheMiddleOfThePictureAndTheMapsStay) {
    lay_a_game();
    pause_offered = true;
    show_game_caption(3, 2);
    const Maps before = maps_now();
    push_key_down(KEY_H);
    push_key_down(KEY_UP);
    take_frame_input();  // the picture of the help stays on the display until the next frame
    EXPECT_EQ(maps_now(), before);
    HelpText text;
    compose_help(text);
    const int top = help_row(-2, text.count);
    const int bottom = help_row(text.count + 1, text.count);
    ASSERT_GE(top, 4) << "over the status rows";
    ASSERT_LT(bottom, MAP_HEIGHT);
    const int width = HELP_BOX_RIGHT - HELP_BOX_LEFT + 1;
    EXPECT_EQ(screen_text(HELP_BOX_LEFT, top, width), std::string(width, '#'));
    EXPECT_EQ(screen_text(HELP_BOX_LEFT, bottom, width), std::string(width, '#'));
    for (int k = 0; k < text.count; ++k) {
        std::string line = text.lines[k];
        line.resize(HELP_TEXT_WIDTH, ' ');
        EXPECT_EQ(screen_text(HELP_BOX_LEFT, help_row(k, text.count), width), "# " + line + " #");
    }
    expect_map_outside(HELP_BOX_LEFT, top, HELP_BOX_RIGHT, bottom);
    drawScreen(screen);
    expect_map_outside(MAP_WIDTH, MAP_HEIGHT, -1, -1);
}

// A pause under the help (P while it is open) shows at once: the PAUSED box stands over the
// middle of the help, whose other lines stay readable.
TEST_F(Overlays, PausedBoxStandsOverTheHelp) {
    lay_a_game();
    show_game_caption(3, 2);
    show_help();
    draw_pause_picture();
    const int width = PAUSE_BOX_RIGHT - PAUSE_BOX_LEFT + 1;
    EXPECT_EQ(screen_text(PAUSE_BOX_LEFT, PAUSE_BOX_TOP, width), std::string(width, '#'));
    EXPECT_EQ(screen_text(PAUSE_TEXT_X, PAUSE_TEXT_Y, 6), "PAUSED");
    EXPECT_EQ(screen_text(PAUSE_BOX_LEFT, PAUSE_BOX_BOTTOM, width), std::string(width, '#'));
    HelpText text;
    compose_help(text);
    for (const int k : {0, text.count - 1}) {
        const std::string line = text.lines[k];
        EXPECT_EQ(screen_text(HELP_TEXT_X, help_row(k, text.count), static_cast<int>(line.size())),
                  line)
            << "help line " << k;
    }
}

// The line of the help that begins with start, or an empty string.
std::string help_line(const HelpText& text, const std::string& start) {
    for (int k = 0; k < text.count; ++k) {
        if (std::string(text.lines[k]).rfind(start, 0) == 0) {
            return text.lines[k];
        }
    }
    return "";
}

TEST_F(Overlays, HelpNamesEachPlayersKeysThePillsAndTheStanding) {
    match_tally = {{2, 1}};
    show_game_caption(3, 2);
    HelpText text;
    compose_help(text);
    for (int k = 0; k < text.count; ++k) {
        const std::string line = text.lines[k];
        EXPECT_LE(line.size(), static_cast<std::size_t>(HELP_TEXT_WIDTH)) << line;
        for (const char c : line) {
            EXPECT_TRUE(in_tile_alphabet(c)) << "'" << c << "' in " << line;
        }
    }
    struct Row {
        const char* action;
        const char* player_1;
        const char* player_2;
    };
    constexpr Row ROWS[] = {
        {"UP", "UP ARROW", "W"},
        {"DOWN", "DOWN ARROW", "S"},
        {"LEFT", "LEFT ARROW", "A"},
        {"RIGHT", "RIGHT ARROW", "D"},
        {"DOUBLE STRENGTH", "KEYPAD 9", "1"},
        {"LONGER", "KEYPAD PLUS", "3"},
        {"SHORTER", "KEYPAD MINUS", "2"},
    };
    EXPECT_EQ(help_line(text, "KEYS"), "KEYS              QUENDAR               BIXO");
    for (const Row& row : ROWS) {
        char wanted[HELP_TEXT_WIDTH + 1];
        snprintf(wanted, sizeof wanted, "%-18s%-22s%s", row.action, row.player_1, row.player_2);
        EXPECT_EQ(help_line(text, std::string(row.action) + " "), wanted);
    }
    for (const char* pill : {"L ", "S ", "F ", "I ", "H ", "? "}) {
        EXPECT_NE(help_line(text, pill), "") << "no line for pill " << pill;
    }
    for (const char* key : {"F1 / F2 ", "F3 / F4 ", "F5 / F6 ", "F10 ", "P, PAUSE ", "M ", "F11 ",
                            "H, F12 ", "CTRL Q "}) {
        EXPECT_NE(help_line(text, key), "") << "no line for " << key;
    }
    EXPECT_EQ(help_line(text, "LEVEL"), "LEVEL 3           QUENDAR 2 : 1 BIXO");
    show_title_caption();
    compose_help(text);
    EXPECT_NE(help_line(text, "                  QUENDAR 2 : 1 BIXO"), "") << "the title's tally";
}

// The help names the computer's strengths as --computer set them: F3's is player 2's side.
TEST_F(Overlays, HelpNamesTheComputersStrengths) {
    HelpText text;
    compose_help(text);
    EXPECT_EQ(help_line(text, "COMPUTER "), "COMPUTER          F3: NORMAL, F4: NORMAL : NORMAL");
    computer_strengths[0] = ComputerStrength::hard;
    computer_strengths[1] = ComputerStrength::easy;
    compose_help(text);
    computer_strengths[0] = ComputerStrength::normal;
    computer_strengths[1] = ComputerStrength::normal;
    EXPECT_EQ(help_line(text, "COMPUTER "), "COMPUTER          F3: EASY, F4: HARD : EASY");
}

// A session's link that pauses nothing.
constexpr PauseLink NETWORK_LINK = {[] {}, [](int) { return true; }};

// In a network game, and while a host waits for a player, the help is drawn over the running
// frames; a key closes it and goes nowhere.
struct NetworkHelpCase {
    const char* name;
    const PauseLink* link;
    bool may_hold;
};

class NetworkHelp : public Overlays, public ::testing::WithParamInterface<NetworkHelpCase> {
  protected:
    void TearDown() override {
        help_may_hold = true;
        Overlays::TearDown();
    }
};

TEST_P(NetworkHelp, StopsNothing) {
    lay_a_game();
    pause_offered = true;
    pause_link = GetParam().link;
    help_may_hold = GetParam().may_hold;
    const Maps before = maps_now();
    push_key_down(KEY_F12);
    process_event();
    EXPECT_TRUE(help_shown());
    EXPECT_FALSE(pause_asked()) << "the help asked the frame loop to hold the program";
    HelpText text;
    compose_help(text);
    for (int frame = 0; frame < 3; ++frame) {
        drawScreen(screen);
        EXPECT_EQ(screen_text(HELP_TEXT_X, help_row(0, text.count), 4), "KEYS")
            << "frame " << frame;
    }
    EXPECT_EQ(maps_now(), before);
    push_key_down(KEY_UP);
    push_key_down(KEY_DOWN);
    process_event();
    EXPECT_FALSE(help_shown());
    EXPECT_EQ(take_all(QUEUE_PLAYER_1), std::vector<int>{KEY_DOWN});
    EXPECT_EQ(next_rand, RAND_START);
    drawScreen(screen);
    expect_map_outside(MAP_WIDTH, MAP_HEIGHT, -1, -1);
}

INSTANTIATE_TEST_SUITE_P(Sessions, NetworkHelp,
                         ::testing::Values(NetworkHelpCase{"Running", &NETWORK_LINK, true},
                                           NetworkHelpCase{"HostWaitingForAPlayer", nullptr,
                                                           false}),
                         case_names::by_name);

struct SignCase {
    const char* name;
    std::vector<int> keys;
    const char* sign;
    bool sound_device = true;  // whether an audio device stands open
};

class Signs : public Overlays, public ::testing::WithParamInterface<SignCase> {};

// A program key's sign stands centred in row 1 between the energy bars for 60 frames, drawn on
// the display alone; the newest sign is the one shown. Nothing below the status rows changes.
TEST_P(Signs, StandInTheStatusRowsForASecond) {
    lay_a_game();
    pause_offered = true;
    sound_device_open = GetParam().sound_device;
    const Maps before = maps_now();
    for (const int key : GetParam().keys) {
        push_key_down(key);
    }
    process_event();
    const std::string sign = GetParam().sign;
    const int length = static_cast<int>(sign.size());
    const int x = SIGN_LEFT + (SIGN_RIGHT - SIGN_LEFT + 1 - length) / 2;
    for (unsigned long frame = 0; frame < SIGN_FRAMES; ++frame) {
        drawScreen(screen);
        ASSERT_EQ(screen_text(x - 1, SIGN_ROW, length + 2), " " + sign + " ") << "frame " << frame;
        ASSERT_NO_FATAL_FAILURE(expect_map_outside(x - 1, SIGN_ROW, x + length, SIGN_ROW));
    }
    drawScreen(screen);
    expect_map_outside(MAP_WIDTH, MAP_HEIGHT, -1, -1);
    EXPECT_EQ(maps_now(), before);
    EXPECT_EQ(next_rand, RAND_START);
    EXPECT_EQ(take_all(QUEUE_OTHER), std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, Signs,
    ::testing::Values(SignCase{"M", {KEY_M}, "SOUND OFF"},
                      SignCase{"MTwice", {KEY_M, KEY_M}, "SOUND ON"},
                      SignCase{"F11", {KEY_F11}, "FULLSCREEN"},
                      SignCase{"F11Twice", {KEY_F11, KEY_F11}, "WINDOW"},
                      SignCase{"MThenF11", {KEY_M, KEY_F11}, "FULLSCREEN"},
                      SignCase{"MWithoutASoundDevice", {KEY_M}, "NO SOUND", false},
                      SignCase{"MTwiceWithoutASoundDevice", {KEY_M, KEY_M}, "NO SOUND", false}),
    case_names::by_name);

struct PauseBoxCase {
    const char* name;
    int players;
    const char* tally_row;  // the row under the level, between the frame's sides, trimmed
};

class PauseBox : public Overlays, public ::testing::WithParamInterface<PauseBoxCase> {};

// The PAUSED box names the level, and the match tally only in a two-player game.
TEST_P(PauseBox, ShowsTheLevelAndATallyOnlyWhereThereIsOne) {
    lay_a_game();
    game_level = 3;
    match_tally = {{2, 1}};
    caption_facts.players = GetParam().players;
    draw_pause_box(screen);
    const auto trimmed_row = [](int y) {
        std::string row = screen_text(PAUSE_BOX_LEFT + 1, y, PAUSE_BOX_RIGHT - PAUSE_BOX_LEFT - 1);
        row.erase(0, row.find_first_not_of(' '));
        row.erase(row.find_last_not_of(' ') + 1);
        return row;
    };
    EXPECT_EQ(trimmed_row(PAUSE_TEXT_Y), "PAUSED");
    EXPECT_EQ(trimmed_row(PAUSE_TEXT_Y + 2), "LEVEL 3");
    EXPECT_EQ(trimmed_row(PAUSE_TEXT_Y + 3), GetParam().tally_row);
}

INSTANTIATE_TEST_SUITE_P(Games, PauseBox,
                         ::testing::Values(PauseBoxCase{"OnePlayer", 1, ""},
                                           PauseBoxCase{"TwoPlayers", 2, "QUENDAR 2 : 1 BIXO"}),
                         case_names::by_name);

// A newer sign replaces the older one at once and stands its own 60 frames from then.
TEST_F(Overlays, ANewerSignReplacesTheOlder) {
    lay_a_game();
    show_sign("SOUND OFF");
    for (int frame = 0; frame < 30; ++frame) {
        drawScreen(screen);
    }
    show_sign("WAITING FOR THE OTHER PLAYER AND MORE");
    for (unsigned long frame = 0; frame < SIGN_FRAMES; ++frame) {
        drawScreen(screen);
        ASSERT_EQ(screen_text(SIGN_LEFT - 1, SIGN_ROW, 30), " WAITING FOR THE OTHER PLAYER ")
            << "cut to the room between the bars, frame " << frame;
    }
    drawScreen(screen);
    expect_map_outside(MAP_WIDTH, MAP_HEIGHT, -1, -1);
}

struct KeyNameCase {
    const char* name;
    int key;
    const char* shown;
};

class KeyNames : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyNames, AreWordsOfTheTileAlphabet) {
    char name[SCREEN_KEY_NAME_LIMIT];
    key_screen_name(GetParam().key, name, sizeof name);
    EXPECT_STREQ(name, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyNames,
    ::testing::Values(KeyNameCase{"Letter", KEY_W, "W"}, KeyNameCase{"Digit", KEY_1, "1"},
                      KeyNameCase{"Arrow", KEY_UP, "UP ARROW"},
                      KeyNameCase{"KeypadDigit", KEY_KP9, "KEYPAD 9"},
                      KeyNameCase{"KeypadPlus", KEY_KP_PLUS, "KEYPAD PLUS"},
                      KeyNameCase{"KeypadMinus", KEY_KP_MINUS, "KEYPAD MINUS"},
                      KeyNameCase{"FunctionKey", KEY_F12, "F12"},
                      KeyNameCase{"SignWithATile", '-', "-"}, KeyNameCase{"Plus", '+', "PLUS"},
                      KeyNameCase{"Space", ' ', "SPACE"}, KeyNameCase{"Modifier", 306, "LEFT CTRL"},
                      KeyNameCase{"Unnamed", 200, "KEY 200"}),
    case_names::by_name);

TEST(KeyNames, EveryKeyHasAShortNameInTheTileAlphabet) {
    for (int key = 0; key < KEY_CODE_LIMIT; ++key) {
        char name[SCREEN_KEY_NAME_LIMIT];
        key_screen_name(key, name, sizeof name);
        EXPECT_GT(std::strlen(name), 0u) << "key " << key;
        EXPECT_LT(std::strlen(name) + 1, SCREEN_KEY_NAME_LIMIT) << "key " << key << ": " << name;
        for (const char* c = name; *c != '\0'; ++c) {
            EXPECT_TRUE(in_tile_alphabet(*c)) << "key " << key << ": " << name;
        }
    }
}

}  // namespace
