// The real game program in a real X server, driven by real key presses and read back from
// screenshots of its window.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "case_names.h"
#include "screen_picture.h"
#include "x_session.h"

namespace {

using case_names::PrintTo;

using std::chrono::milliseconds;

// How long a state may take to show: far more than it needs, so that a loaded machine passes.
constexpr milliseconds STATE_TIMEOUT{30000};
// A close request ends the program at once and a lost display within a second or two: these
// bounds are three times that, so that only a program that would not end meets them. How fast
// it ends is measured by bench/e2e.
constexpr milliseconds CLOSE_TIMEOUT{3000};
constexpr milliseconds DISPLAY_LOSS_TIMEOUT{6000};

constexpr int PLAYER1_STATUS_X = 5;
constexpr int PLAYER2_STATUS_X = 55;
constexpr int STATUS_WIDTH = 20;  // label row and bar: left end, 18 segments, right end
constexpr int BAR_SEGMENTS = 18;
constexpr int LABEL_ROW = 0;
constexpr int BAR_ROW = 2;
constexpr int FIELD_LEFT = 1, FIELD_RIGHT = 78, FIELD_TOP = 5, FIELD_BOTTOM = 58;
// Cells a snake must run after a turn before the next key, so that the turns stay apart.
constexpr int RUN_BEFORE_NEXT_TURN = 3;

struct Cell {
    int x, y;
    auto operator<=>(const Cell&) const = default;
};

struct Heading {
    int dx, dy;
    bool operator==(const Heading&) const = default;
};
constexpr Heading UP{0, -1}, DOWN{0, 1}, LEFT{-1, 0}, RIGHT{1, 0};

std::string describe(Cell c) {
    return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")";
}

Cell step(Cell c, Heading h, int n) {
    return {c.x + h.dx * n, c.y + h.dy * n};
}

// Every picture of a game shows player 1's label; the title screen never does.
bool shows_game(const Picture& picture, const Artwork& artwork) {
    return text_at(picture, artwork, PLAYER1_STATUS_X, LABEL_ROW, 8) == "QUENDAR:";
}

// Empty when the player's label and a well-formed energy bar are shown at column x: the left
// end, full segments then empty ones, and a right end; otherwise what is wrong.
std::string status_problem(const Picture& picture, const Artwork& artwork, int x,
                           const std::string& label) {
    const std::string shown = text_at(picture, artwork, x, LABEL_ROW, label.size());
    if (shown != label) {
        return "label at column " + std::to_string(x) + " reads '" + shown + "'";
    }
    if (tile_at(picture, artwork, x, BAR_ROW) != TILE_BAR_LEFT) {
        return "no left end of a bar at column " + std::to_string(x);
    }
    bool emptied = false;
    for (int k = 1; k <= BAR_SEGMENTS; ++k) {
        const int tile = tile_at(picture, artwork, x + k, BAR_ROW);
        if (tile != TILE_BAR_FULL && tile != TILE_BAR_EMPTY) {
            return "bar segment " + std::to_string(k) + " shows tile " + std::to_string(tile);
        }
        if (tile == TILE_BAR_FULL && emptied) {
            return "a full bar segment follows an empty one at segment " + std::to_string(k);
        }
        emptied = emptied || tile == TILE_BAR_EMPTY;
    }
    const int right = tile_at(picture, artwork, x + BAR_SEGMENTS + 1, BAR_ROW);
    if (right != TILE_BAR_RIGHT && right != TILE_BAR_RIGHT_FULL) {
        return "no right end of a bar, tile " + std::to_string(right);
    }
    return "";
}

// True when the label row and the bar row hold only floor from column x over a status width.
bool status_is_blank(const Picture& picture, const Artwork& artwork, int x) {
    for (int i = 0; i < STATUS_WIDTH; ++i) {
        if (!cell_shows(picture, artwork, x + i, LABEL_ROW, TILE_FLOOR) ||
            !cell_shows(picture, artwork, x + i, BAR_ROW, TILE_FLOOR)) {
            return false;
        }
    }
    return true;
}

class GameWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(load_artwork(ARTWORK_FILE, artwork, error)) << error;
        title = draw_map(title_screen_map(), artwork);
    }

    // Starts the game; by default unscaled, so that its pictures are those of the tile maps.
    // The program started is the game unless another is named (a shell that runs it).
    void start_game(const SessionSetup& setup = {.args = {"--scale", "1"}},
                    const std::string& program = SNAKE_PROGRAM) {
        ASSERT_TRUE(session.start(program, setup));
    }

    // Waits until the window shows exactly the expected picture (the title screen unless said
    // otherwise); false with a report if it never does.
    ::testing::AssertionResult wait_for_title(const Picture* expected = nullptr) {
        const Picture& wanted = expected != nullptr ? *expected : title;
        const auto [shown, last] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
            int x = 0, y = 0;
            return count_differences(p, wanted, x, y) == 0;
        });
        if (shown) {
            return ::testing::AssertionSuccess();
        }
        int x = 0, y = 0;
        const int differences = count_differences(last, wanted, x, y);
        return ::testing::AssertionFailure()
               << "the last screenshot (" << last.width << "x" << last.height
               << ") differs from the title screen (" << wanted.width << "x" << wanted.height
               << ") in " << differences << " pixels, the first at (" << x << ", " << y << ")";
    }

    // Presses the key that starts a game and waits until the game's status line is shown.
    void begin_game(const std::string& key, Picture* first_picture = nullptr) {
        ASSERT_TRUE(wait_for_title());
        ASSERT_TRUE(session.press_keys({key}));
        auto [shown, picture] = poll_screen(
            session, STATE_TIMEOUT, [&](const Picture& p) { return shows_game(p, artwork); });
        ASSERT_TRUE(shown) << "no game began after " << key;
        if (first_picture != nullptr) {
            *first_picture = std::move(picture);
        }
    }

    // Starts the game and brings it to the title screen, or into a game begun with game_key.
    void start_on(const char* game_key) {
        start_game();
        if (game_key != nullptr) {
            begin_game(game_key);
        } else {
            ASSERT_TRUE(wait_for_title());
        }
    }

    GameSession session;
    Artwork artwork{};
    Picture title;
};

TEST_F(GameWindow, TitleScreenIsTheTitleMapDrawnWithTheArtwork) {
    start_game();
    EXPECT_TRUE(wait_for_title());
}

struct WindowSizeCase {
    const char* name;
    SessionSetup setup;
    int factor;  // how many times larger the title screen must show
};

class WindowSize : public GameWindow, public ::testing::WithParamInterface<WindowSizeCase> {};

// Every pixel of the game becomes a sharp square of factor x factor pixels.
TEST_P(WindowSize, TitleScreenShowsEnlargedPixelForPixel) {
    start_game(GetParam().setup);
    const Picture large_title = enlarge(title, GetParam().factor);
    EXPECT_TRUE(wait_for_title(&large_title));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, WindowSize,
    ::testing::Values(
        WindowSizeCase{"ScaleTwo", {.args = {"--scale", "2"}}, 2},
        WindowSizeCase{
            "ScaleThreeOn2560x1440", {.args = {"--scale", "3"}, .desktop = "2560x1440"}, 3},
        WindowSizeCase{
            "ScaleMaxOn2400x1800", {.args = {"--scale", "max"}, .desktop = "2400x1800"}, 3},
        WindowSizeCase{"DefaultOn1024x768", {.desktop = "1024x768"}, 1},
        WindowSizeCase{"DefaultOn1600x1200", {.desktop = "1600x1200"}, 2},
        WindowSizeCase{"DefaultOn2560x1440", {.desktop = "2560x1440"}, 2},
        // What the README tells a player: sdl12-compat's own variables still enlarge the window,
        // here where the automatic choice would not.
        WindowSizeCase{"UserScalingBeatsTheDefault",
                       {.env = {"SDL12COMPAT_WINDOW_SCALING=2", "SDL12COMPAT_SCALE_METHOD=nearest"},
                        .desktop = "1280x1024"},
                       2},
        WindowSizeCase{"ScaleOptionBeatsUserScaling",
                       {.args = {"--scale", "1"}, .env = {"SDL12COMPAT_WINDOW_SCALING=2"}},
                       1}),
    case_names::by_name);

struct OversizedCase {
    const char* name;
    int factor;
    bool warned;
};

class OversizedWindow : public GameWindow, public ::testing::WithParamInterface<OversizedCase> {};

// On a 1920x1080 desktop --scale 3 (1920x1440) is said to be too large, naming --scale 2, and
// opens as asked; --scale 2 fits and says nothing. Standard error goes to a file through a shell
// that then becomes the game.
TEST_P(OversizedWindow, IsSaidOnStandardErrorAndOpensAsAsked) {
    const int factor = GetParam().factor;
    const std::string log = ::testing::TempDir() + "snake-oversized-" + std::to_string(getpid()) +
                            "-" + std::to_string(factor) + ".log";
    start_game({.args = {"-c", "exec \"$0\" --scale \"$1\" 2>\"$2\"", SNAKE_PROGRAM,
                         std::to_string(factor), log},
                .desktop = "1920x1080"},
               "/bin/sh");
    // A window beyond the screen's edge gives no screenshot: its size shows what was opened.
    EXPECT_EQ(session.window_size(), std::make_pair(640 * factor, 480 * factor));
    const std::string said = read_file(log);
    std::remove(log.c_str());
    if (GetParam().warned) {
        EXPECT_NE(said.find("snake: --scale 3: a 1920x1440 window is larger than the 1920x1080 "
                            "desktop; the largest that fits is --scale 2 (what --scale max "
                            "chooses); the window opens as asked\n"),
                  std::string::npos)
            << "standard error: " << said;
    } else {
        EXPECT_EQ(said.find("--scale"), std::string::npos) << "standard error: " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(OnFullHd, OversizedWindow,
                         ::testing::Values(OversizedCase{"ScaleThree", 3, true},
                                           OversizedCase{"ScaleTwo", 2, false}),
                         case_names::by_name);

// Fullscreen needs a window manager that honours the fullscreen state; on a 1280x960 desktop the
// frame fills it exactly twice enlarged.
constexpr const char* FULLSCREEN_DESKTOP = "1280x960";

TEST_F(GameWindow, F11SwitchesToFullscreenAndBack) {
    start_game({.args = {"--scale", "1"}, .desktop = FULLSCREEN_DESKTOP, .window_manager = true});
    ASSERT_TRUE(wait_for_title());
    ASSERT_TRUE(session.press_keys({"F11"}));
    const Picture large_title = enlarge(title, 2);
    EXPECT_TRUE(wait_for_title(&large_title)) << "in fullscreen";
    ASSERT_TRUE(session.press_keys({"F11"}));
    EXPECT_TRUE(wait_for_title()) << "back in the window";
    EXPECT_EQ(session.window_size(), std::make_pair(640, 480));
}

TEST_F(GameWindow, FullscreenOptionStartsInFullscreen) {
    start_game({.args = {"--scale", "1", "--fullscreen"},
                .desktop = FULLSCREEN_DESKTOP,
                .window_manager = true});
    const Picture large_title = enlarge(title, 2);
    EXPECT_TRUE(wait_for_title(&large_title));
}

// The title screen's caption, with the computer at its default strength.
constexpr const char* TITLE_CAPTION =
    "Snake - F3 against the computer (normal), F4 to watch - H for help";

// Waits until the caption reads text, at most timeout; false with the last caption read if it
// never does.
::testing::AssertionResult wait_for_caption(GameSession& session, const std::string& text,
                                            milliseconds timeout = STATE_TIMEOUT) {
    const auto deadline = Clock::now() + timeout;
    std::string shown;
    while ((shown = session.window_title()) != text) {
        if (Clock::now() >= deadline) {
            return ::testing::AssertionFailure()
                   << "the caption reads '" << shown << "', not '" << text << "'";
        }
        pause_between_polls();
    }
    return ::testing::AssertionSuccess();
}

// Where the help's first line stands: its box of 41 rows centred on the 60, text a cell in.
constexpr int HELP_TEXT_X = 6, HELP_FIRST_ROW = 11;

TEST_F(GameWindow, HOpensTheHelpOverTheTitleAndAnotherKeyClosesIt) {
    start_game();
    ASSERT_TRUE(wait_for_caption(session, TITLE_CAPTION));
    ASSERT_TRUE(wait_for_title());
    ASSERT_TRUE(session.press_keys({"h"}));
    const auto [helped, help] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, HELP_TEXT_X, HELP_FIRST_ROW + 1, 10) == "UP        " &&
               text_at(p, artwork, HELP_TEXT_X + 18, HELP_FIRST_ROW + 1, 8) == "UP ARROW";
    });
    ASSERT_TRUE(helped) << "no help: '" << text_at(help, artwork, HELP_TEXT_X, HELP_FIRST_ROW, 40)
                        << "'";
    // The key that closes the help does nothing else: F1 starts no game. H, pressed after it,
    // opens the help again once F1 has been taken; a game begun by F1 would show in the caption
    // by then.
    ASSERT_TRUE(session.press_keys({"F1"}));
    EXPECT_TRUE(wait_for_title());
    ASSERT_TRUE(session.press_keys({"h"}));
    const auto [again, second] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, HELP_TEXT_X, HELP_FIRST_ROW + 1, 10) == "UP        ";
    });
    ASSERT_TRUE(again) << "no help after H: '"
                       << text_at(second, artwork, HELP_TEXT_X, HELP_FIRST_ROW, 40) << "'";
    EXPECT_EQ(session.window_title(), TITLE_CAPTION);
}

// F3 starts a game against the computer, at the strength of --computer; on level 1 a QUENDAR that
// nobody steers runs into the wall and out of energy, and the computer steering BIXO wins within a
// minute. F10 goes back to the title screen.
TEST_F(GameWindow, F3PlaysAgainstTheComputerWhichBeatsAnIdleQuendar) {
    start_game({.args = {"--scale", "1", "--computer", "hard"}});
    ASSERT_TRUE(wait_for_caption(
        session, "Snake - F3 against the computer (hard), F4 to watch - H for help"));
    begin_game("F3");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_caption(
        session, "Snake - level 0, against the computer (hard) - QUENDAR 0 : 0 BIXO"));
    ASSERT_TRUE(session.press_keys({"F6"}));
    ASSERT_TRUE(wait_for_caption(
        session, "Snake - level 1, against the computer (hard) - QUENDAR 0 : 0 BIXO"));
    EXPECT_TRUE(wait_for_caption(
        session, "Snake - level 1, against the computer (hard) - QUENDAR 0 : 1 BIXO",
        milliseconds{60000}));
    ASSERT_TRUE(session.press_keys({"F10"}));
    EXPECT_TRUE(wait_for_caption(
        session, "Snake - F3 against the computer (hard), F4 to watch - H for help"));
    EXPECT_TRUE(wait_for_title());
}

// F4: the computer on both sides, to watch; a player's keys do nothing, F10 still works.
TEST_F(GameWindow, F4LetsTheComputerPlayBothSides) {
    start_game({.args = {"--scale", "1", "--computer", "hard,easy"}});
    ASSERT_TRUE(wait_for_caption(
        session, "Snake - F3 against the computer (easy), F4 to watch (hard : easy) - H for help"));
    begin_game("F4");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_caption(
        session, "Snake - level 0, computer against computer (hard : easy) - QUENDAR 0 : 0 BIXO"));
    ASSERT_TRUE(session.press_keys({"Up", "w", "F10"}));
    EXPECT_TRUE(wait_for_caption(
        session, "Snake - F3 against the computer (easy), F4 to watch (hard : easy) - H for help"));
}

constexpr int PAUSE_TEXT_X = 37, PAUSE_TEXT_Y = 29;

TEST_F(GameWindow, PKeyPausesTheGameWithASignAndACaptionAndGoesOn) {
    start_game();
    ASSERT_TRUE(wait_for_caption(session, TITLE_CAPTION));
    begin_game("F2");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(wait_for_caption(session, "Snake - level 0, two players - QUENDAR 0 : 0 BIXO"));
    ASSERT_TRUE(session.press_keys({"p"}));
    const auto [signed_, paused] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, PAUSE_TEXT_X, PAUSE_TEXT_Y, 6) == "PAUSED";
    });
    ASSERT_TRUE(signed_) << "no PAUSED sign";
    EXPECT_TRUE(
        wait_for_caption(session, "Snake - level 0, two players, paused - QUENDAR 0 : 0 BIXO"));
    // Paused, the field stays as it is: the snakes do not move on. M, pressed after the pause,
    // shows its sign in the status rows once frames have gone by; the field is then compared.
    ASSERT_TRUE(session.press_keys({"m"}));
    const auto [muted, later] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, 0, 1, MAP_COLUMNS).find("SOUND OFF") != std::string::npos;
    });
    ASSERT_TRUE(muted) << "no SOUND OFF sign: '" << text_at(later, artwork, 0, 1, MAP_COLUMNS)
                       << "'";
    for (int y = FIELD_TOP; y <= FIELD_BOTTOM; ++y) {
        for (int x = FIELD_LEFT; x <= FIELD_RIGHT; ++x) {
            ASSERT_EQ(tile_at(later, artwork, x, y), tile_at(paused, artwork, x, y))
                << "the paused field changed at cell (" << x << ", " << y << ")";
        }
    }
    ASSERT_TRUE(session.press_keys({"m"}));
    ASSERT_TRUE(session.press_keys({"Pause"}));
    EXPECT_TRUE(wait_for_caption(session, "Snake - level 0, two players - QUENDAR 0 : 0 BIXO"));
    const auto [resumed, shown] = poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, PAUSE_TEXT_X, PAUSE_TEXT_Y, 6) == "      ";
    });
    EXPECT_TRUE(resumed) << "the sign stays after the pause: '"
                         << text_at(shown, artwork, PAUSE_TEXT_X, PAUSE_TEXT_Y, 6) << "'";
}

// The help's one rule, with real keys: under the help P pauses and the PAUSED box shows over it
// at once, M acts, P goes on, the help stays open throughout; then another key closes it.
TEST_F(GameWindow, ProgramKeysActUnderTheHelpAndAnotherKeyClosesIt) {
    start_game();
    ASSERT_TRUE(wait_for_caption(session, TITLE_CAPTION));
    begin_game("F1");
    ASSERT_FALSE(HasFatalFailure());
    const auto help_shown = [&](const Picture& p) {
        return text_at(p, artwork, HELP_TEXT_X, HELP_FIRST_ROW + 1, 10) == "UP        ";
    };
    const auto pause_shown = [&](const Picture& p) {
        return text_at(p, artwork, PAUSE_TEXT_X, PAUSE_TEXT_Y, 6) == "PAUSED";
    };
    ASSERT_TRUE(session.press_keys({"h"}));
    ASSERT_TRUE(poll_screen(session, STATE_TIMEOUT, help_shown).first) << "no help";
    ASSERT_TRUE(session.press_keys({"p"}));
    const auto [both, picture] = poll_screen(
        session, STATE_TIMEOUT, [&](const Picture& p) { return help_shown(p) && pause_shown(p); });
    EXPECT_TRUE(both) << "under the help P shows '"
                      << text_at(picture, artwork, PAUSE_TEXT_X, PAUSE_TEXT_Y, 6) << "'";
    EXPECT_TRUE(wait_for_caption(session, "Snake - level 0, one player, paused"));
    ASSERT_TRUE(session.press_keys({"m", "p"}));
    EXPECT_TRUE(wait_for_caption(session, "Snake - level 0, one player"));
    const auto [resumed, open] = poll_screen(
        session, STATE_TIMEOUT, [&](const Picture& p) { return help_shown(p) && !pause_shown(p); });
    EXPECT_TRUE(resumed) << "after M and P the help is "
                         << (help_shown(open) ? "open, still paused" : "closed");
    ASSERT_TRUE(session.press_keys({"Up"}));
    EXPECT_TRUE(
        poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) { return !help_shown(p); }).first)
        << "another key leaves the help open";
}

struct StatusCase {
    const char* key;
    bool second_player;
};

void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.key;
}

class StatusLine : public GameWindow, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(StatusLine, ShowsALabelAndABarForEachPlayerOnly) {
    start_game();
    Picture picture;
    begin_game(GetParam().key, &picture);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(status_problem(picture, artwork, PLAYER1_STATUS_X, "QUENDAR:"), "");
    if (GetParam().second_player) {
        EXPECT_EQ(status_problem(picture, artwork, PLAYER2_STATUS_X, "BIXO:"), "");
    } else {
        EXPECT_TRUE(status_is_blank(picture, artwork, PLAYER2_STATUS_X))
            << "player 2's status shows in a one-player game: '"
            << text_at(picture, artwork, PLAYER2_STATUS_X, LABEL_ROW, 5) << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(PlayerCounts, StatusLine,
                         ::testing::Values(StatusCase{"F1", false}, StatusCase{"F2", true}),
                         [](const auto& info) { return std::string(info.param.key); });

// The path a snake's new cells must follow: straight on from its head, then along a turn.
struct Track {
    std::set<Cell> known;  // the body cells seen in the last screenshot
    Cell head;
    Heading heading;
    int run = 0;  // cells moved since the last change of heading
};

struct Turn {
    const char* key;
    Heading heading;
};

struct SteeringCase {
    const char* name;
    const char* game_key;
    std::array<int, 4> tiles;  // body, swollen and shrunk head, double-strength body
    Cell start;
    Heading start_heading;
    std::array<Turn, 4> turns;
};

// The cells in the field that show one of the player's tiles.
std::set<Cell> body_cells(const Picture& picture, const Artwork& artwork,
                          const std::array<int, 4>& tiles) {
    std::set<Cell> cells;
    for (int x = FIELD_LEFT; x <= FIELD_RIGHT; ++x) {
        for (int y = FIELD_TOP; y <= FIELD_BOTTOM; ++y) {
            for (const int tile : tiles) {
                if (cell_shows(picture, artwork, x, y, tile)) {
                    cells.insert({x, y});
                }
            }
        }
    }
    return cells;
}

// The number of cells of `cells` on the ray from `from` along h; they must be the first n
// cells of the ray, else problem says which is missing.
int cells_on_ray(const std::set<Cell>& cells, Cell from, Heading h, std::string& problem) {
    int n = 0;
    for (int k = 1; k <= FIELD_RIGHT; ++k) {
        if (cells.contains(step(from, h, k))) {
            if (n != k - 1) {
                problem = "the body skips cell " + describe(step(from, h, n + 1));
            }
            n = k;
        }
    }
    return n;
}

// Follows the cells that appeared since the last screenshot: they must go straight on from the
// head and then, if at all, along `turn` from one corner. Empty on success, else the fault.
std::string follow(Track& track, const std::set<Cell>& body, Heading turn) {
    std::set<Cell> appeared;
    for (const Cell& c : body) {
        if (!track.known.contains(c)) {
            appeared.insert(c);
        }
    }
    std::string problem;
    const int straight = cells_on_ray(appeared, track.head, track.heading, problem);
    const Cell corner = step(track.head, track.heading, straight);
    const int turned = turn == track.heading ? 0 : cells_on_ray(appeared, corner, turn, problem);
    if (problem.empty() && straight + turned != static_cast<int>(appeared.size())) {
        for (const Cell& c : appeared) {
            problem += describe(c) + " ";
        }
        problem = "cells appeared off the path from " + describe(track.head) + ": " + problem;
    }
    track.known = body;
    if (turned > 0) {
        track.head = step(corner, turn, turned);
        track.heading = turn;
        track.run = turned;
    } else {
        track.head = corner;
        track.run += straight;
    }
    return problem;
}

class Steering : public GameWindow, public ::testing::WithParamInterface<SteeringCase> {};

TEST_P(Steering, EachKeyTurnsTheSnakeAtItsNextStep) {
    const SteeringCase& c = GetParam();
    start_game();
    begin_game(c.game_key);
    ASSERT_FALSE(HasFatalFailure());

    // The first step draws the cell in front of the start cell; the start cell stays floor.
    Track track{{}, c.start, c.start_heading};
    std::string problem;
    const auto run_until = [&](Heading heading, int cells) {
        return poll_screen(session, STATE_TIMEOUT, [&](const Picture& p) {
            problem = follow(track, body_cells(p, artwork, c.tiles), heading);
            return !problem.empty() || (track.heading == heading && track.run >= cells);
        });
    };
    ASSERT_TRUE(run_until(c.start_heading, 1).first) << "the snake never showed";
    ASSERT_EQ(problem, "");

    for (const Turn& turn : c.turns) {
        ASSERT_TRUE(session.press_keys({turn.key}));
        const bool turned = run_until(turn.heading, RUN_BEFORE_NEXT_TURN).first;
        ASSERT_EQ(problem, "") << "after " << turn.key;
        ASSERT_TRUE(turned) << "the snake did not turn after " << turn.key << "; its head is at "
                            << describe(track.head);
    }
}

constexpr std::array<int, 4> PLAYER1_TILES = {50, 48, 46, 53};
constexpr std::array<int, 4> PLAYER2_TILES = {49, 47, 45, 52};

INSTANTIATE_TEST_SUITE_P(Players, Steering,
                         ::testing::Values(
                             SteeringCase{
                                 "ArrowsSteerPlayer1",
                                 "F1",
                                 PLAYER1_TILES,
                                 {50, 30},
                                 RIGHT,
                                 {{{"Up", UP}, {"Left", LEFT}, {"Down", DOWN}, {"Right", RIGHT}}}},
                             SteeringCase{"WASDSteerPlayer2",
                                          "F2",
                                          PLAYER2_TILES,
                                          {30, 30},
                                          LEFT,
                                          {{{"w", UP}, {"d", RIGHT}, {"s", DOWN}, {"a", LEFT}}}}),
                         case_names::by_name);

TEST_F(GameWindow, F10BringsBackTheTitleScreen) {
    start_game();
    begin_game("F1");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(session.press_keys({"F10"}));
    EXPECT_TRUE(wait_for_title());
}

struct CloseCase {
    const char* name;
    const char* game_key;           // nullptr: close on the title screen
    std::vector<std::string> keys;  // none: the window manager's close request, else keys pressed
};

class ClosingTheWindow : public GameWindow, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingTheWindow, EndsTheProgramWithStatus1) {
    ASSERT_NO_FATAL_FAILURE(start_on(GetParam().game_key));
    if (!GetParam().keys.empty()) {
        ASSERT_TRUE(session.press_keys(GetParam().keys));
    } else {
        ASSERT_TRUE(session.send_close_request());
    }
    const ProcessEnd end = session.wait_for_game_end(CLOSE_TIMEOUT);
    ASSERT_TRUE(end.ended) << "still running " << CLOSE_TIMEOUT.count() << " ms after the close";
    ASSERT_TRUE(end.exited) << "killed by signal " << end.status;
    EXPECT_EQ(end.status, 1);
}

INSTANTIATE_TEST_SUITE_P(States, ClosingTheWindow,
                         ::testing::Values(CloseCase{"OnTheTitleScreen", nullptr, {}},
                                           CloseCase{"DuringAGame", "F1", {}},
                                           CloseCase{"CtrlQOnTheTitleScreen", nullptr, {"ctrl+q"}},
                                           CloseCase{"CtrlQDuringAGame", "F1", {"ctrl+q"}},
                                           CloseCase{"CtrlQWhilePaused", "F1", {"p", "ctrl+q"}}),
                         case_names::by_name);

struct DisplayLossCase {
    const char* name;
    const char* game_key;  // nullptr: the server goes away under the title screen
    int signal;            // what the X server is ended with
};

class LosingTheDisplay : public GameWindow,
                         public ::testing::WithParamInterface<DisplayLossCase> {};

// A dropped remote display or a killed X server must not leave the game spinning for ever.
TEST_P(LosingTheDisplay, EndsTheProgramWithAFailureStatus) {
    ASSERT_NO_FATAL_FAILURE(start_on(GetParam().game_key));
    session.release_display();
    ASSERT_EQ(kill(session.server.process.pid, GetParam().signal), 0);
    const ProcessEnd end = session.wait_for_game_end(DISPLAY_LOSS_TIMEOUT);
    ASSERT_TRUE(end.ended) << "still running " << DISPLAY_LOSS_TIMEOUT.count()
                           << " ms after the X server went away";
    ASSERT_TRUE(end.exited) << "killed by signal " << end.status;
    EXPECT_NE(end.status, 0) << "a lost display was reported as success";
}

INSTANTIATE_TEST_SUITE_P(
    ServerEnds, LosingTheDisplay,
    ::testing::Values(DisplayLossCase{"TitleScreenServerKilled", nullptr, SIGKILL},
                      DisplayLossCase{"TitleScreenServerTerminated", nullptr, SIGTERM},
                      DisplayLossCase{"GameServerKilled", "F1", SIGKILL},
                      DisplayLossCase{"GameServerTerminated", "F1", SIGTERM}),
    case_names::by_name);

// The class that the installed desktop entry names for its windows.
std::string desktop_entry_window_class() {
    std::ifstream in(DESKTOP_FILE);
    const std::string key = "StartupWMClass=";
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(key)) {
            return line.substr(key.size());
        }
    }
    return "";
}

TEST_F(GameWindow, WindowClassIsTheOneTheDesktopEntryNames) {
    const std::string expected = desktop_entry_window_class();
    ASSERT_NE(expected, "") << DESKTOP_FILE << " names no StartupWMClass";
    start_game();
    EXPECT_EQ(session.window_class().second, expected);
}

TEST_F(GameWindow, WindowClassChosenByTheUserIsKept) {
    start_game({.args = {"--scale", "1"}, .env = {"SDL_VIDEO_X11_WMCLASS=chosen.by.user"}});
    EXPECT_EQ(session.window_class().second, "chosen.by.user");
}

// The 32-pixel icon file as RGB, read by ImageMagick into the session's scratch folder.
std::optional<Picture> read_icon_file(GameSession& session) {
    const std::string file = session.scratch_dir + "/icon.rgb";
    const ProgramRun run =
        run_child({.argv = {"convert", ICON_32_FILE, "-depth", "8", "rgb:" + file}}, STATE_TIMEOUT);
    if (run.code() != 0) {
        return std::nullopt;
    }
    const std::string bytes = read_file(file);
    Picture picture;
    picture.width = picture.height = 32;
    picture.rgb.assign(bytes.begin(), bytes.end());
    return picture;
}

TEST_F(GameWindow, WindowIconIsTheThirtyTwoPixelIcon) {
    start_game();
    const std::optional<Picture> icon = session.window_icon();
    ASSERT_TRUE(icon.has_value()) << "the window has no _NET_WM_ICON";
    const std::optional<Picture> expected = read_icon_file(session);
    ASSERT_TRUE(expected.has_value()) << "cannot read " << ICON_32_FILE;
    int x = 0, y = 0;
    EXPECT_EQ(count_differences(*icon, *expected, x, y), 0)
        << icon->width << "x" << icon->height << ", first difference at (" << x << ", " << y << ")";
}

}  // namespace
