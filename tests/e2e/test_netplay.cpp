// Network play end to end: two real games, each in an X server of its own, one hosting and one
// joining over UDP on the loopback interface, driven by real key presses; their records compared
// and replayed offline; the host's rematch; and the ways a session ends: the other program
// killed, its window closed, silence, no host, another version, a hostile peer, games that go
// out of step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "child_process.h"
#include "net/net_link.h"
#include "net_test_peer.h"
#include "rules/keys.h"
#include "screen_picture.h"
#include "version.h"
#include "x_session.h"

namespace {

using case_names::PrintTo;

using std::chrono::milliseconds;

// Bounds of the waits for what a test checks: far more than the game needs on a loaded machine,
// so that only a game that would never get there meets them. The figures the game promises
// (an end within 6 s of silence, a close at once) are bench/e2e's to measure.
// A session state shows in the caption, a key in both records, a state on the screen.
constexpr milliseconds STATE_TIMEOUT{30000};
// The end of a session: five seconds of silence, and one more, three times over.
constexpr milliseconds SESSION_END_TIMEOUT{18000};
// A closed window or Ctrl+Q ends the program at once: three seconds is three times a second.
constexpr milliseconds CLOSE_TIMEOUT{3000};
// A joiner whom no host answers gives up after 5 s; three times that.
constexpr milliseconds JOIN_GIVE_UP_TIMEOUT{15000};
// Two rounds lost by energy take about 16 s of play.
constexpr milliseconds ROUND_TIMEOUT{60000};
constexpr milliseconds REPLAY_TIMEOUT{60000};
// Every comparison of the records covers their first digests: both have reached this call.
constexpr unsigned long COMPARED_CALLS = 2 * NET_UDP_DIGEST_CALLS;

// Waits as long as a session state may take for the caption of game to hold text.
bool caption_shows(GameSession& game, const std::string& text) {
    return caption_shows(game, text, STATE_TIMEOUT);
}

// The whole lines of the file at path (a line still being written is left out).
std::vector<std::string> read_lines(const std::string& path) {
    std::istringstream in(read_file(path));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!in.eof()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The key lines of a record.
std::size_t key_lines(const std::string& path) {
    std::size_t n = 0;
    for (const std::string& line : read_lines(path)) {
        n += line.starts_with("key ") ? 1 : 0;
    }
    return n;
}

// Waits at most timeout until done holds; the last answer of done.
template <typename Predicate>
bool wait_until(milliseconds timeout, Predicate done) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done()) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        pause_between_polls();
    }
}

// The port a hosting game says it waits on ("snake: waiting on port N" on standard error), or 0
// if it says none within the timeout.
int reported_port(GameSession& game) {
    const std::string said = "snake: waiting on port ";
    if (!wait_for_stderr(game.game, said, STATE_TIMEOUT)) {
        return 0;
    }
    const std::string err = child_stderr(game.game);
    return std::atoi(err.c_str() + err.find(said) + said.size());
}

// The call number of an event line ("key 5 273", "call 60 ...", "close 99"), 0 for others.
unsigned long line_call(const std::string& line) {
    std::istringstream in(line);
    std::string word;
    unsigned long call = 0;
    in >> word >> call;
    return call;
}

// The lines of a record before call `before`, its two header lines included.
std::vector<std::string> lines_before(const std::vector<std::string>& lines, unsigned long before) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < 2 || line_call(lines[i]) < before) {
            kept.push_back(lines[i]);
        }
    }
    return kept;
}

// Checks that the records at host_path and join_path, of a session played past call 60, agree
// call for call up to where the first of them ends.
void expect_session_records_agree(const std::string& host_path, const std::string& join_path) {
    const std::vector<std::string> a = read_lines(host_path);
    const std::vector<std::string> b = read_lines(join_path);
    ASSERT_GE(a.size(), 3u);
    ASSERT_GE(b.size(), 3u);
    const unsigned long end = std::min(line_call(a.back()), line_call(b.back()));
    EXPECT_GT(end, 60u);
    EXPECT_EQ(lines_before(a, end), lines_before(b, end));
}

// Plays record offline as fast as it goes; the exit status, or -1.
int replay_status(const std::string& record) {
    const ProgramRun run = run_child({.argv = {SNAKE_PROGRAM, "--replay", record, "--fast"},
                                      .env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}},
                                     REPLAY_TIMEOUT);
    return run.end.ended && run.end.exited ? run.end.status : -1;
}

// Where the network screens' sign stands: centred in the status rows' row 1.
constexpr int SIGN_ROW = 1;

// A hosting game and a joining game, each recording, in a scratch folder of their own.
class NetworkGame : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/snake-netplay-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        std::string error;
        ASSERT_TRUE(load_artwork(ARTWORK_FILE, artwork, error)) << error;
    }

    void TearDown() override {
        if (HasFailure()) {
            for (GameSession* game : {&host, &join}) {
                std::fprintf(stderr, "--- %s's standard error:\n%s\n",
                             game == &host ? "the host" : "the joining side",
                             child_stderr(game->game).c_str());
            }
        }
        join.stop();
        host.stop();
        relay_stop(relay);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string host_record() const { return dir + "/host.record"; }
    std::string join_record() const { return dir + "/join.record"; }

    // The arguments of a game: the common ones, then extra_args.
    std::vector<std::string> game_args(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--scale", "1"});
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        return args;
    }

    // Starts the hosting game on any free port and takes the port it names.
    void start_host(const std::vector<std::string>& host_args = {}) {
        std::vector<std::string> args = {"--host", "0", "--record", host_record()};
        args.insert(args.end(), host_args.begin(), host_args.end());
        ASSERT_TRUE(host.start(SNAKE_PROGRAM, {.args = game_args(args)}));
        port = reported_port(host);
        ASSERT_GT(port, 0) << child_stderr(host.game);
        ASSERT_TRUE(caption_shows(host, "Snake - waiting on port " + std::to_string(port)))
            << host.window_title();
    }

    // Waits at most timeout until the host's standard error holds at_least lines with text; the
    // lines that do.
    std::vector<std::string> host_err_lines(const std::string& text,
                                            milliseconds timeout = STATE_TIMEOUT,
                                            std::size_t at_least = 1) {
        const auto deadline = Clock::now() + timeout;
        std::vector<std::string> found;
        do {
            found.clear();
            std::istringstream said(child_stderr(host.game));
            for (std::string line; std::getline(said, line);) {
                if (line.find(text) != std::string::npos) {
                    found.push_back(line);
                }
            }
            if (found.size() >= at_least) {
                break;
            }
            pause_between_polls();
        } while (Clock::now() < deadline);
        return found;
    }

    // Starts the joining game on the host's port of host_name, or on join_port when not 0.
    void start_join(const std::vector<std::string>& env = {},
                    const std::string& host_name = "127.0.0.1", int join_port = 0) {
        const std::string address =
            host_name + ":" + std::to_string(join_port == 0 ? port : join_port);
        ASSERT_TRUE(join.start(
            SNAKE_PROGRAM,
            {.args = game_args({"--join", address, "--record", join_record()}), .env = env}));
    }

    // Starts both and waits until both say they are connected.
    void start_both(const std::vector<std::string>& join_env = {}) {
        ASSERT_NO_FATAL_FAILURE(start_host());
        ASSERT_NO_FATAL_FAILURE(start_join(join_env));
        ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(port)))
            << join.window_title();
        ASSERT_TRUE(caption_shows(host, "Snake - connected to 127.0.0.1")) << host.window_title();
    }

    // Closes the window of `closing`, then checks that it ended with status 1, that the other
    // game says the other player left and plays on, that both records agree call for call up
    // to where the first ended, and that each replays offline to its own digests.
    void end_by_closing(GameSession& closing, GameSession& other) {
        ASSERT_TRUE(closing.send_close_request());
        const ProcessEnd end = closing.wait_for_game_end(CLOSE_TIMEOUT);
        ASSERT_TRUE(end.ended && end.exited);
        EXPECT_EQ(end.status, 1);
        EXPECT_TRUE(caption_shows(other, "left", SESSION_END_TIMEOUT)) << other.window_title();
        EXPECT_FALSE(other.wait_for_game_end(milliseconds{0}).ended);
        compare_records();
    }

    void compare_records() {
        const std::vector<std::string> a = read_lines(host_record());
        const std::vector<std::string> b = read_lines(join_record());
        ASSERT_GE(a.size(), 3u);
        ASSERT_GE(b.size(), 3u);
        const unsigned long end = std::min(line_call(a.back()), line_call(b.back()));
        EXPECT_GE(end, COMPARED_CALLS) << "the game was too short to carry a digest";
        EXPECT_EQ(lines_before(a, end), lines_before(b, end));
        EXPECT_EQ(replay_status(host_record()), 1);
        EXPECT_EQ(replay_status(join_record()), 1);
    }

    // The records of the session in play: the host's and the joining side's.
    std::vector<std::string> records_in_play() const {
        return {host_record() + host_session, join_record() + join_session};
    }

    // Lets both games play on until both records of the session reach call calls.
    void play_until_compared(unsigned long calls = COMPARED_CALLS) {
        for (const std::string& record : records_in_play()) {
            EXPECT_TRUE(wait_until(STATE_TIMEOUT,
                                   [&] {
                                       const std::vector<std::string> lines = read_lines(record);
                                       return !lines.empty() && line_call(lines.back()) >= calls;
                                   }))
                << record << " never reached call " << calls;
        }
    }

    // P on `pausing` pauses both games; P on `going_on` then lets both go on.
    void pause_both(GameSession& pausing, GameSession& going_on) {
        ASSERT_TRUE(pausing.press_keys({"p"}));
        for (GameSession* game : {&host, &join}) {
            ASSERT_TRUE(caption_shows(*game, ", paused - connected to")) << game->window_title();
        }
        ASSERT_TRUE(going_on.press_keys({"p"}));
        for (GameSession* game : {&host, &join}) {
            ASSERT_TRUE(caption_shows(*game, "paused", STATE_TIMEOUT, false))
                << game->window_title();
        }
    }

    // Presses keys on game, each of them one the records take (not P), and waits until both
    // games have settled on them: both records of the session hold that many more key lines.
    void press(GameSession& game, const std::vector<std::string>& keys) {
        const std::vector<std::string> records = records_in_play();
        const std::size_t before[] = {key_lines(records[0]), key_lines(records[1])};
        ASSERT_TRUE(game.press_keys(keys));
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(wait_until(
                STATE_TIMEOUT, [&] { return key_lines(records[k]) >= before[k] + keys.size(); }))
                << records[k] << " holds " << key_lines(records[k]) - before[k] << " of the "
                << keys.size() << " keys pressed";
        }
    }

    // Presses F1 or F2 on game and waits until both games show the game begun in their
    // captions: what follows (a key, a close, a process stopped or killed) happens in a game.
    void begin_game(GameSession& game, const std::string& key) {
        ASSERT_NO_FATAL_FAILURE(press(game, {key}));
        for (GameSession* side : {&host, &join}) {
            ASSERT_TRUE(caption_shows(*side, key == "F1" ? "one player" : "two players"))
                << side->window_title();
        }
    }

    // Waits until game shows the network sign text.
    ::testing::AssertionResult sign_shows(GameSession& game, const std::string& text) {
        const auto [shown, picture] = poll_screen(game, STATE_TIMEOUT, [&](const Picture& p) {
            return text_at(p, artwork, 0, SIGN_ROW, MAP_COLUMNS).find(text) != std::string::npos;
        });
        if (shown) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the sign row reads '" << text_at(picture, artwork, 0, SIGN_ROW, MAP_COLUMNS)
               << "'";
    }

    std::string dir;
    Artwork artwork{};
    int port = 0;  // the host's, as it names it
    // Which session's records press and play_until_compared look at: "" for the first, ".2"
    // for the second.
    std::string host_session;
    std::string join_session;
    std::vector<std::string> extra_args;  // given to both games
    GameSession host;
    GameSession join;
    KeyRewritingRelay relay;  // between the games, in the tests that change a key on its way
};

TEST_F(NetworkGame, OnePlayerGameTheHostPlaysAndTheOtherWatches) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F1"));
    // The session's part follows the game's in the caption.
    EXPECT_TRUE(caption_shows(
        join, "Snake - level 0, one player - connected to 127.0.0.1:" + std::to_string(port)))
        << join.window_title();
    press(host, {"Up", "Left", "KP_Add"});
    press(join, {"Up", "w", "3"});  // player 2 is not in this game: the keys are only queued
    play_until_compared();
    end_by_closing(join, host);
}

TEST_F(NetworkGame, WithoutInputDelayKeysAreCorrectedAndTheRecordsStillAgree) {
    // Each side's key acts at once on its own side and reaches the other a call or more late:
    // the other side runs those calls again. The corrected games stay alike call for call.
    extra_args = {"--input-delay", "0"};
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(host.press_keys({"Up"}));
        ASSERT_TRUE(join.press_keys({"Down"}));
        press(host, {"Left", "Down"});
        press(join, {"Right", "Up"});
    }
    play_until_compared();
    end_by_closing(join, host);
}

// text without the spaces before and after it.
std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? ""
                                      : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string upper_case(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The number of the field called name ("calls a second while connected", "longest wait ms":
// its words without the number) in the last "snake: network game:" line of lines; -1 when
// there is none.
double host_figure(const std::vector<std::string>& lines, const std::string& name) {
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind("snake: network game:", 0) != 0) {
            continue;
        }
        std::istringstream fields(line->substr(std::string("snake: network game:").size()));
        for (std::string field; std::getline(fields, field, ',');) {
            std::istringstream words(field);
            std::string words_only;
            double number = -1;
            for (std::string word; words >> word;) {
                if (std::isdigit(static_cast<unsigned char>(word[0])) != 0) {
                    number = std::stod(word);
                } else {
                    words_only += (words_only.empty() ? "" : " ") + word;
                }
            }
            if (words_only == name) {
                return number;
            }
        }
        return -1;
    }
    return -1;
}

// Where network play's lines stand on the screen: centred from this row down.
constexpr int NET_LINES_ROW = 35;
constexpr int MAP_COLUMNS = 80;

TEST_F(NetworkGame, TheScreensSayWhoWaitsOnWhichPortAndWhichPlayerEachSideIs) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    // The waiting host: its port, and no title that invites F1.
    const std::string waiting = "WAITING FOR A PLAYER ON PORT " + std::to_string(port);
    const int waiting_x = (MAP_COLUMNS - static_cast<int>(waiting.size())) / 2;
    const auto [shown, picture] = poll_screen(host, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, waiting_x, NET_LINES_ROW, waiting.size()) == waiting;
    });
    EXPECT_TRUE(shown) << text_at(picture, artwork, 1, NET_LINES_ROW, MAP_COLUMNS - 2);
    EXPECT_EQ(text_at(picture, artwork, 27, 28, 5), "     ");
    // Below it, what to type on another machine for each of this machine's addresses, as
    // standard error lists them; the tiles have no brackets, so an IPv6 address on a port
    // other than the default one sends the player to the terminal.
    const std::vector<std::string> commands =
        host_err_lines("snake: to join from another machine: ", milliseconds{0});
    for (std::size_t k = 0; k < commands.size(); ++k) {
        std::string command = commands[k].substr(commands[k].find("snake --join "));
        const std::string row = trimmed(
            text_at(picture, artwork, 1, NET_LINES_ROW + 1 + static_cast<int>(k), MAP_COLUMNS - 2));
        if (command.find('[') == std::string::npos) {
            EXPECT_EQ(row, upper_case(command));
        } else {
            EXPECT_EQ(row.rfind(": ITS JOIN COMMAND IS ON THE TERMINAL"),
                      row.size() - std::string(": ITS JOIN COMMAND IS ON THE TERMINAL").size())
                << row;
        }
    }
    // Connected: each side says which player it is, after three tiles of its snake.
    ASSERT_NO_FATAL_FAILURE(start_join());
    struct Side {
        GameSession* game;
        std::string who;
        int body_tile;
        std::string keys;  // up, left, down and right: in the order they lie on the keyboard
    };
    for (const Side& side : {Side{&host, "YOU ARE PLAYER 1, QUENDAR", 50,
                                  "KEYS: UP ARROW, LEFT ARROW, DOWN ARROW, RIGHT ARROW"},
                             Side{&join, "YOU ARE PLAYER 2, BIXO", 49, "KEYS: W, A, S, D"}}) {
        const int left = (MAP_COLUMNS - static_cast<int>(side.who.size()) - 4) / 2;
        const auto [found, seen] = poll_screen(*side.game, STATE_TIMEOUT, [&](const Picture& p) {
            return text_at(p, artwork, left + 4, NET_LINES_ROW, side.who.size()) == side.who;
        });
        EXPECT_TRUE(found) << text_at(seen, artwork, 1, NET_LINES_ROW, MAP_COLUMNS - 2);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(cell_shows(seen, artwork, left + k, NET_LINES_ROW, side.body_tile))
                << side.who << " cell " << k;
        }
        EXPECT_EQ(text_at(seen, artwork, 27, 28, 5), "PRESS");
        EXPECT_EQ(trimmed(text_at(seen, artwork, 1, NET_LINES_ROW + 1, MAP_COLUMNS - 2)),
                  side.keys);
    }
}

// A pause of both games is counted as a pause, not as a wait of the game.
TEST_F(NetworkGame, APauseIsCountedApartFromTheWaits) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    ASSERT_NO_FATAL_FAILURE(start_join());
    ASSERT_TRUE(caption_shows(host, "connected to 127.0.0.1")) << host.window_title();
    press(host, {"F2"});
    ASSERT_TRUE(host.press_keys({"p"}));
    ASSERT_TRUE(caption_shows(host, ", paused - connected to")) << host.window_title();
    std::this_thread::sleep_for(milliseconds{2000});  // the pause to be measured, not a wait
    ASSERT_TRUE(host.press_keys({"p"}));
    ASSERT_TRUE(caption_shows(host, "paused", STATE_TIMEOUT, false)) << host.window_title();
    press(host, {"Up"});
    ASSERT_TRUE(join.send_close_request());
    const std::vector<std::string> figures = host_err_lines("snake: network game:");
    ASSERT_FALSE(figures.empty());
    EXPECT_EQ(host_figure(figures, "pauses"), 1) << figures.back();
    EXPECT_GE(host_figure(figures, "ms paused"), 2000) << figures.back();
    EXPECT_LT(host_figure(figures, "longest wait ms"), 1000) << figures.back();
}

// A session that ended leaves nothing over a local game of the joining side.
TEST_F(NetworkGame, ALocalGameAfterASessionShowsNothingOfIt) {
    Artwork artwork;
    std::string error;
    ASSERT_TRUE(load_artwork(ARTWORK_FILE, artwork, error)) << error;
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_TRUE(host.send_close_request());
    ASSERT_TRUE(caption_shows(join, "the other side left", SESSION_END_TIMEOUT))
        << join.window_title();
    const std::string ended = "THE GAME ENDED";
    const auto [offered, title] = poll_screen(join, STATE_TIMEOUT, [&](const Picture& p) {
        return trimmed(text_at(p, artwork, 1, NET_LINES_ROW, MAP_COLUMNS - 2)).rfind(ended, 0) == 0;
    });
    EXPECT_TRUE(offered) << text_at(title, artwork, 1, NET_LINES_ROW, MAP_COLUMNS - 2);
    ASSERT_TRUE(join.press_keys({"F1"}));  // a local game: no record of a session to wait on
    ASSERT_TRUE(caption_shows(join, "level 0, one player")) << join.window_title();
    // The first picture of the game: player 1's label in the status row, which the title
    // screen never shows.
    const auto [drawn, picture] = poll_screen(join, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, 5, 0, 8) == "QUENDAR:";
    });
    ASSERT_TRUE(drawn) << text_at(picture, artwork, 0, 0, MAP_COLUMNS);
    const Picture* game = &picture;
    for (int row = NET_LINES_ROW; row < NET_LINES_ROW + 2; ++row) {
        EXPECT_EQ(text_at(*game, artwork, 1, row, MAP_COLUMNS - 2).find("GAME ENDED"),
                  std::string::npos)
            << text_at(*game, artwork, 1, row, MAP_COLUMNS - 2);
        EXPECT_EQ(text_at(*game, artwork, 1, row, MAP_COLUMNS - 2).find("PRESS F3"),
                  std::string::npos)
            << text_at(*game, artwork, 1, row, MAP_COLUMNS - 2);
    }
}

// F3 after the host has gone: the caption says why this attempt failed, not why the session
// before it ended.
TEST_F(NetworkGame, AFailedRejoinSaysItsOwnReasonInTheCaption) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    kill(host.game.pid, SIGKILL);
    ASSERT_TRUE(
        caption_shows(join, "the other side sent nothing for 5 seconds", SESSION_END_TIMEOUT))
        << join.window_title();
    ASSERT_TRUE(join.press_keys({"F3"}));
    EXPECT_TRUE(caption_shows(join, "nothing listens on that port", SESSION_END_TIMEOUT))
        << join.window_title();
    EXPECT_EQ(join.window_title().find("sent nothing"), std::string::npos) << join.window_title();
}

TEST_F(NetworkGame, JoinsOverIpv6) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    ASSERT_NO_FATAL_FAILURE(start_join({}, "[::1]"));
    EXPECT_TRUE(caption_shows(join, "connected to [::1]:" + std::to_string(port)))
        << join.window_title();
    EXPECT_TRUE(caption_shows(host, "connected to ::1")) << host.window_title();
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F2"));
    press(join, {"Up"});
    play_until_compared();
    end_by_closing(join, host);
}

TEST_F(NetworkGame, TwoPlayerGameWithFunctionKeysAndPausesFromBothSides) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F2"));
    press(host, {"Up", "Right"});
    press(join, {"Up", "Left", "KP_9"});
    press(host, {"F6"});
    press(join, {"F6"});
    press(host, {"Down", "s"});
    press(join, {"d", "KP_Subtract"});
    // A pause from either side stops both games, and either side's P goes on for both; P is
    // the program's key and stays out of the records.
    ASSERT_NO_FATAL_FAILURE(pause_both(host, join));
    ASSERT_NO_FATAL_FAILURE(pause_both(join, host));
    press(join, {"F5"});
    press(host, {"F10"});
    press(join, {"F2"});
    press(join, {"Down"});
    play_until_compared();
    end_by_closing(host, join);
    // Each side's keys act for its own player: the joining side's arrows and keypad keys as
    // player 2's W A S D, 1 and 2, the host's s as player 1's down arrow.
    std::set<int> codes;
    for (const std::string& line : read_lines(host_record())) {
        if (line.rfind("key ", 0) == 0) {
            codes.insert(std::stoi(line.substr(line.rfind(' ') + 1)));
        }
    }
    codes.erase(300);  // NumLock, which xdotool presses for the keypad digits; only dropped
    const std::set<int> expected = {273, 275, 274, 287, 291,                 // host
                                    283, 119, 97,  49,  100, 50, 286, 115};  // joining side
    EXPECT_EQ(codes, expected);
}

TEST_F(NetworkGame, APauseEndsWhenTheOtherPlayerLeaves) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    ASSERT_TRUE(host.press_keys({"Pause"}));
    ASSERT_TRUE(caption_shows(join, ", paused - connected to")) << join.window_title();
    ASSERT_TRUE(caption_shows(host, ", paused - connected to")) << host.window_title();
    ASSERT_TRUE(join.send_close_request());
    EXPECT_TRUE(caption_shows(host, "the other side left", SESSION_END_TIMEOUT))
        << host.window_title();
    EXPECT_FALSE(host.wait_for_game_end(milliseconds{0}).ended);
}

TEST_F(NetworkGame, GameLostByExhaustedEnergyOnBothSides) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    // Both snakes run into the border and stop; 300 frames later the first energy runs out: that
    // round has a winner, whom the tally counts, and the same level begins again. Both sides
    // count it, and the records still agree.
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    for (GameSession* game : {&host, &join}) {
        ASSERT_TRUE(caption_shows(*game, "level 0, two players")) << game->window_title();
    }
    std::string tallies[2];
    for (int side = 0; side < 2; ++side) {
        GameSession& game = side == 0 ? host : join;
        EXPECT_TRUE(caption_shows(game, "QUENDAR 0 : 0 BIXO", ROUND_TIMEOUT, false))
            << game.window_title();
        const std::string caption = game.window_title();
        EXPECT_NE(caption.find("level 0, two players"), std::string::npos) << caption;
        tallies[side] = caption.substr(caption.rfind(" - ") + 3);
        EXPECT_TRUE(tallies[side] == "QUENDAR 1 : 0 BIXO" || tallies[side] == "QUENDAR 0 : 1 BIXO")
            << caption;
    }
    EXPECT_EQ(tallies[0], tallies[1]);
    end_by_closing(host, join);
}

// What happens to the joining program, and what the host then says.
struct EndCase {
    const char* name;
    int signal;  // sent to the joining program; 0: its window is closed
    const char* host_says;
    const char* join_says;  // once it runs again after SIGSTOP; null: not asked
};

class SessionEnd : public NetworkGame, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SessionEnd, TheHostSaysSoAndWaitsForAPlayerAgain) {
    const EndCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    press(join, {"Up"});
    if (c.signal == 0) {
        ASSERT_TRUE(join.send_close_request());
    } else {
        kill(join.game.pid, c.signal);
    }
    EXPECT_TRUE(caption_shows(host, c.host_says, SESSION_END_TIMEOUT)) << host.window_title();
    if (c.signal == SIGSTOP) {
        kill(join.game.pid, SIGCONT);
    }
    if (c.join_says != nullptr) {
        // The side that was stopped blames its own standstill, not the other side.
        EXPECT_TRUE(caption_shows(join, c.join_says, SESSION_END_TIMEOUT)) << join.window_title();
    }
    EXPECT_TRUE(caption_shows(host, "waiting on port " + std::to_string(port)))
        << host.window_title();
    EXPECT_FALSE(host.wait_for_game_end(milliseconds{0}).ended);
    const std::vector<std::string> record = read_lines(host_record());
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().rfind("leave ", 0), 0u) << record.back();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, SessionEnd,
    ::testing::Values(EndCase{"WindowClosed", 0, "the other side left", nullptr},
                      EndCase{"Killed", SIGKILL, "the other side sent nothing for 5 seconds",
                              nullptr},
                      EndCase{"Silent", SIGSTOP, "the other side sent nothing for 5 seconds",
                              "this side stood still for"}),
    case_names::by_name);

TEST_F(NetworkGame, AfterASessionTheHostPlaysASecondOneRecordedBesideTheFirst) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F2"));
    ASSERT_TRUE(join.send_close_request());
    ASSERT_TRUE(join.wait_for_game_end(CLOSE_TIMEOUT).ended);
    ASSERT_TRUE(caption_shows(host, "waiting on port", SESSION_END_TIMEOUT)) << host.window_title();
    // The waiting host says why the last session ended above its port.
    Artwork artwork;
    std::string error;
    ASSERT_TRUE(load_artwork(ARTWORK_FILE, artwork, error)) << error;
    const std::string ended = "THE GAME ENDED: THE OTHER SIDE LEFT";
    const int ended_x = (MAP_COLUMNS - static_cast<int>(ended.size())) / 2;
    const auto [shown, picture] = poll_screen(host, STATE_TIMEOUT, [&](const Picture& p) {
        return text_at(p, artwork, ended_x, NET_LINES_ROW, ended.size()) == ended;
    });
    EXPECT_TRUE(shown) << text_at(picture, artwork, 0, NET_LINES_ROW, MAP_COLUMNS);
    join.stop();
    std::filesystem::rename(join_record(), dir + "/first-join.record");
    ASSERT_NO_FATAL_FAILURE(start_join());
    ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(port)))
        << join.window_title();
    ASSERT_TRUE(caption_shows(host, "Snake - connected to 127.0.0.1")) << host.window_title();
    host_session = ".2";
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    press(host, {"Up"});
    press(join, {"Down"});
    play_until_compared();
    ASSERT_TRUE(join.send_close_request());
    ASSERT_TRUE(caption_shows(host, "waiting on port", SESSION_END_TIMEOUT)) << host.window_title();
    // The second session began from the program's start state: its record beside the first
    // replays on its own, and agrees with the joining side's call for call.
    ASSERT_NO_FATAL_FAILURE(expect_session_records_agree(host_record() + ".2", join_record()));
    EXPECT_EQ(replay_status(host_record() + ".2"), 1);
    EXPECT_EQ(replay_status(host_record()), 1);
}

TEST_F(NetworkGame, AJoinerWhoseSessionEndedJoinsTheSameHostAgainWithF3) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    // The joining side stops: the host hears nothing, gives up on it and waits again; once it
    // runs again, the joining side says it stood still, and offers F3.
    kill(join.game.pid, SIGSTOP);
    EXPECT_TRUE(caption_shows(host, "waiting on port", SESSION_END_TIMEOUT)) << host.window_title();
    kill(join.game.pid, SIGCONT);
    ASSERT_TRUE(caption_shows(join, "this side stood still for", SESSION_END_TIMEOUT))
        << join.window_title();
    ASSERT_TRUE(join.press_keys({"F3"}));
    ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(port)))
        << join.window_title();
    ASSERT_TRUE(caption_shows(host, "Snake - connected to 127.0.0.1")) << host.window_title();
    host_session = join_session = ".2";
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F2"));
    press(join, {"Up"});
    press(host, {"Down"});
    play_until_compared();
    ASSERT_TRUE(join.send_close_request());
    ASSERT_TRUE(caption_shows(host, "waiting on port", SESSION_END_TIMEOUT)) << host.window_title();
    // Both second sessions began from the program's start state and are recorded beside the
    // first ones: they agree call for call and replay.
    ASSERT_NO_FATAL_FAILURE(
        expect_session_records_agree(host_record() + ".2", join_record() + ".2"));
    EXPECT_EQ(replay_status(join_record() + ".2"), 1);
    EXPECT_EQ(replay_status(host_record() + ".2"), 1);
}

TEST_F(NetworkGame, ClosingTheWindowWhileWaitingForAPlayerEndsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    ASSERT_TRUE(host.send_close_request());
    const ProcessEnd end = host.wait_for_game_end(CLOSE_TIMEOUT);
    ASSERT_TRUE(end.ended && end.exited);
    EXPECT_EQ(end.status, 1);
}

// How the host's player ends the program while the host waits for the other side's keys: the
// wait reads the one event pump, so a window close and Ctrl+Q act there as in a game.
struct WaitEndCase {
    const char* name;
    bool ctrl_q;  // false: the window is closed
};

class EndWhileWaiting : public NetworkGame, public ::testing::WithParamInterface<WaitEndCase> {};

TEST_P(EndWhileWaiting, EndsTheProgramAndItsRecordWithClose) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    kill(join.game.pid, SIGSTOP);  // its keys stop coming: the host waits for them
    ASSERT_TRUE(sign_shows(host, "WAITING FOR THE OTHER SIDE"));
    if (GetParam().ctrl_q) {
        ASSERT_TRUE(host.press_keys({"ctrl+q"}));
    } else {
        ASSERT_TRUE(host.send_close_request());
    }
    const ProcessEnd end = host.wait_for_game_end(CLOSE_TIMEOUT);
    kill(join.game.pid, SIGCONT);
    ASSERT_TRUE(end.ended && end.exited);
    EXPECT_EQ(end.status, 1);
    const std::vector<std::string> record = read_lines(host_record());
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.back().rfind("close ", 0), 0u) << record.back();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWhileWaiting,
                         ::testing::Values(WaitEndCase{"WindowClosed", false},
                                           WaitEndCase{"CtrlQ", true}),
                         case_names::by_name);

TEST_F(NetworkGame, TheJoinerSaysSoWhenTheHostIsKilled) {
    ASSERT_NO_FATAL_FAILURE(start_both());
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F1"));
    kill(host.game.pid, SIGKILL);
    EXPECT_TRUE(
        caption_shows(join, "the other side sent nothing for 5 seconds", SESSION_END_TIMEOUT))
        << join.window_title();
    EXPECT_FALSE(join.wait_for_game_end(milliseconds{0}).ended);
}

// The call a caption names after "differ at call ", 0 if it names none.
unsigned long differing_call(const std::string& caption) {
    const std::string before = "differ at call ";
    const std::size_t at = caption.find(before);
    return at == std::string::npos ? 0 : std::stoul(caption.substr(at + before.size()));
}

TEST_F(NetworkGame, GamesOutOfStepAreCaughtAtTheNextDigestOnBothSides) {
    // The relay between the games turns the host's F2 into F1 in every datagram that carries
    // it: the host plays a game for two players, the joining side one for one, and the next
    // digest shows it.
    ASSERT_NO_FATAL_FAILURE(start_host());
    ASSERT_TRUE(relay_start(relay, port, KEY_F2, KEY_F1));
    ASSERT_NO_FATAL_FAILURE(start_join({}, "127.0.0.1", relay.port));
    ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(relay.port)))
        << join.window_title();
    ASSERT_TRUE(caption_shows(host, "Snake - connected to 127.0.0.1")) << host.window_title();
    press(host, {"F2"});  // the joining side plays F1: the games differ from here on
    EXPECT_TRUE(caption_shows(host, "differ at call", SESSION_END_TIMEOUT)) << host.window_title();
    EXPECT_TRUE(caption_shows(join, "differ at call", SESSION_END_TIMEOUT)) << join.window_title();
    EXPECT_TRUE(relay.rewrote);
    // Both name the same call, one that carries a digest.
    const unsigned long call = differing_call(host.window_title());
    EXPECT_EQ(differing_call(join.window_title()), call) << join.window_title();
    EXPECT_GT(call, 0u);
    EXPECT_EQ(call % NET_UDP_DIGEST_CALLS, 0u) << host.window_title();
}

// Runs the joining program towards 127.0.0.1:port without a window of its own, to its end.
ProgramRun run_join_alone(int port, const std::vector<std::string>& more_args = {}) {
    std::vector<std::string> argv = {SNAKE_PROGRAM, "--join", "127.0.0.1:" + std::to_string(port)};
    argv.insert(argv.end(), more_args.begin(), more_args.end());
    return run_child({.argv = argv, .env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}},
                     JOIN_GIVE_UP_TIMEOUT);
}

// The first line of text.
std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// True when a datagram waits on fd.
bool datagram_waits(int fd) {
    char byte = 0;
    return recv(fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) >= 0;
}

// A network option whose record cannot be created: the program says so and ends with status 2
// before it listens or joins (a joiner would otherwise wait five seconds for no host): the host
// never says it waits, the joiner's would-be host gets no datagram.
class UncreatableRecord : public NetworkGame, public ::testing::WithParamInterface<const char*> {};

TEST_P(UncreatableRecord, EndsWithStatus2BeforeTheSessionBegins) {
    const std::string option = GetParam();
    const std::string record = dir + "/no/such/folder/x.record";
    int silent_port = 0;
    const int silent = peer_open(silent_port);
    ASSERT_GE(silent, 0);
    const ProgramRun run =
        option == "--host" ? run_child({.argv = {SNAKE_PROGRAM, "--host", "0", "--record", record},
                                        .env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}},
                                       JOIN_GIVE_UP_TIMEOUT)
                           : run_join_alone(silent_port, {"--record", record});
    const bool joined = datagram_waits(silent);
    peer_close(silent);
    ASSERT_TRUE(run.end.ended && run.end.exited) << run.err;
    EXPECT_EQ(run.end.status, 2);
    EXPECT_NE(first_line(run.err).find("no/such/folder/x.record"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("waiting on port"), std::string::npos) << run.err;
    EXPECT_FALSE(joined) << "the joiner sent a datagram before it gave up";
}

INSTANTIATE_TEST_SUITE_P(Options, UncreatableRecord, ::testing::Values("--host", "--join"),
                         [](const auto& info) { return std::string(info.param + 2); });

TEST_F(NetworkGame, JoiningAPortThatNeverAnswersEndsWithStatus1) {
    int silent_port = 0;
    const int silent = peer_open(silent_port);  // open all along, read by nobody
    ASSERT_GE(silent, 0);
    const ProgramRun run = run_join_alone(silent_port);
    peer_close(silent);
    ASSERT_TRUE(run.end.ended && run.end.exited) << run.err;
    EXPECT_EQ(run.end.status, 1);
    EXPECT_NE(first_line(run.err).find("no answer from the host in 5 seconds"), std::string::npos)
        << run.err;
}

TEST_F(NetworkGame, JoiningWhereNoHostIsEndsWithStatus1) {
    // A port held by a socket connected elsewhere: the system takes the joiner's hello for no
    // socket of its own and refuses it, as where nothing listens.
    int closed_port = 0;
    const int held = peer_open_refusing(closed_port);
    ASSERT_GE(held, 0);
    const ProgramRun run = run_join_alone(closed_port);
    peer_close(held);
    ASSERT_TRUE(run.end.ended && run.end.exited) << run.err;
    EXPECT_EQ(run.end.status, 1);
    // The system refuses the joiner's hello at once: no five seconds' wait for an answer.
    EXPECT_NE(first_line(run.err).find("nothing listens on that port"), std::string::npos)
        << run.err;
}

TEST_F(NetworkGame, AJoinerRefusedForAnotherVersionPrintsBothAndEndsWithStatus2) {
    int fake_port = 0;
    const int fake = peer_open(fake_port);
    ASSERT_GE(fake, 0);
    std::thread fake_host([fake] {
        int from = 0;
        if (!peer_receive(fake, &from).empty()) {
            peer_send(fake, from, "snake-udp 1 0000000000000000 refuse 0.0.1");
        }
    });
    const ProgramRun run = run_join_alone(fake_port);
    fake_host.join();
    peer_close(fake);
    ASSERT_TRUE(run.end.ended && run.end.exited) << run.err;
    EXPECT_EQ(run.end.status, 2);
    EXPECT_NE(first_line(run.err).find(
                  "the host runs snake 0.0.1 (protocol 1); this is snake " SNAKE_VERSION),
              std::string::npos)
        << run.err;
}

TEST_F(NetworkGame, AHostRefusesAnotherVersionAndKeepsWaiting) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    int peer_port = 0;
    const int fd = peer_open(peer_port);
    ASSERT_GE(fd, 0);
    std::string answer;
    EXPECT_EQ(peer_join(fd, port, "0.0.1", &answer), "");
    EXPECT_NE(answer.find(" refuse " SNAKE_VERSION), std::string::npos) << answer;
    peer_close(fd);
    EXPECT_TRUE(caption_shows(host, "waiting on port")) << host.window_title();
    ASSERT_NO_FATAL_FAILURE(start_join());
    EXPECT_TRUE(caption_shows(host, "connected to 127.0.0.1")) << host.window_title();
}

// What a hostile player sends after a correct handshake (TOKEN stands for its token), and
// what the host then says.
struct HostileCase {
    const char* name;
    std::string text;
    const char* host_says;
};

// A play datagram of the joiner's for its first calls, with key groups.
std::string play_with(const std::string& groups) {
    return "snake-udp 1 TOKEN play 1 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 0000000000000000 " +
           groups;
}

class HostilePlayer : public NetworkGame, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostilePlayer, EndsTheSessionWithItsMessageAndTheHostWaitsAgain) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    int peer_port = 0;
    const int fd = peer_open(peer_port);
    ASSERT_GE(fd, 0);
    const std::string token = peer_join(fd, port, SNAKE_VERSION);
    ASSERT_EQ(token.size(), 16u);
    ASSERT_TRUE(caption_shows(host, "connected to")) << host.window_title();
    std::string text = GetParam().text;
    text.replace(text.find("TOKEN"), 5, token);
    peer_send(fd, port, text);
    EXPECT_TRUE(caption_shows(host, GetParam().host_says, SESSION_END_TIMEOUT))
        << host.window_title();
    peer_close(fd);
    EXPECT_TRUE(caption_shows(host, "waiting on port")) << host.window_title();
    EXPECT_FALSE(host.wait_for_game_end(milliseconds{0}).ended);
}

INSTANTIATE_TEST_SUITE_P(
    Peers, HostilePlayer,
    ::testing::Values(
        // The joiner steers the host's snake: player 1's arrow key from player 2's side.
        HostileCase{"TheOtherPlayersKey", play_with("1:273"), "faulty datagram"},
        HostileCase{"KeyCodeOutOfBounds", play_with("1:999"), "faulty datagram"},
        HostileCase{"HugeNumbers",
                    "snake-udp 1 TOKEN play 99999999999 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 "
                    "0000000000000000",
                    "faulty datagram"},
        HostileCase{"Malformed", "snake-udp 1 TOKEN play x", "faulty datagram"}),
    case_names::by_name);

// A stranger that sends empty datagrams to the host's port, about rate a second, until stopped.
struct EmptyFlood {
    int fd = -1;
    std::atomic<bool> stopping{false};
    std::atomic<unsigned long> sent{0};
    std::thread worker;

    bool start(int to_port, int rate) {
        int own_port = 0;
        fd = peer_open(own_port);
        if (fd < 0) {
            return false;
        }
        worker = std::thread([this, to_port, rate] {
            while (!stopping) {
                if (peer_send(fd, to_port, "")) {
                    ++sent;
                }
                std::this_thread::sleep_for(std::chrono::microseconds{1000000 / rate});
            }
        });
        return true;
    }

    ~EmptyFlood() {
        stopping = true;
        if (worker.joinable()) {
            worker.join();
        }
        peer_close(fd);
    }
};

// Empty datagrams, 400 a second from a stranger, neither keep a player from joining nor slow
// the game: each is a stranger's datagram, and reading goes on past it.
TEST_F(NetworkGame, EmptyDatagramsNeitherKeepAPlayerOutNorSlowTheGame) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    EmptyFlood flood;
    ASSERT_TRUE(flood.start(port, 400));
    ASSERT_NO_FATAL_FAILURE(start_join());
    ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(port)))
        << join.window_title();
    ASSERT_NO_FATAL_FAILURE(begin_game(host, "F2"));
    play_until_compared(3 * NET_UDP_DIGEST_CALLS);  // three seconds of calls under the flood
    ASSERT_TRUE(join.send_close_request());
    const std::vector<std::string> figures = host_err_lines("snake: network game:");
    ASSERT_FALSE(figures.empty());
    EXPECT_GT(flood.sent, 1000U);
    EXPECT_GE(host_figure(figures, "calls a second while connected"), 55.0) << figures.back();
}

// A joiner that sends hello and join and then nothing: the session its join began ends as any
// other, saying why within six seconds, and the next real joiner begins a new session of its
// own, recorded beside the first.
TEST_F(NetworkGame, ASilentJoinersSessionEndsAndTheNextJoinerBeginsANewOne) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    int ghost_port = 0;
    const int ghost = peer_open(ghost_port);
    ASSERT_GE(ghost, 0);
    ASSERT_EQ(peer_join(ghost, port, SNAKE_VERSION).size(), 16u);
    ASSERT_TRUE(caption_shows(host, "connected to 127.0.0.1 port " + std::to_string(ghost_port)))
        << host.window_title();
    const std::vector<std::string> ended =
        host_err_lines("snake: the network game ended", SESSION_END_TIMEOUT);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NE(ended[0].find("the player sent nothing for 5 seconds after joining"),
              std::string::npos)
        << ended[0];
    EXPECT_TRUE(caption_shows(host, "waiting on port", milliseconds{1000})) << host.window_title();
    peer_close(ghost);
    ASSERT_NO_FATAL_FAILURE(start_join());
    ASSERT_TRUE(caption_shows(join, "Snake - connected to 127.0.0.1:" + std::to_string(port)))
        << join.window_title();
    host_session = ".2";
    ASSERT_NO_FATAL_FAILURE(begin_game(join, "F2"));
    press(join, {"Up"});
    play_until_compared();
    ASSERT_TRUE(join.send_close_request());
    ASSERT_TRUE(caption_shows(host, "waiting on port", SESSION_END_TIMEOUT)) << host.window_title();
    EXPECT_EQ(host_err_lines("snake: connected to").size(), 2u);
    ASSERT_NO_FATAL_FAILURE(expect_session_records_agree(host_record() + ".2", join_record()));
    EXPECT_EQ(replay_status(host_record() + ".2"), 1);
}

// A port that a host holds is refused to a second program at once, naming it, with status 1.
TEST_F(NetworkGame, ASecondHostOnTheSamePortFailsAtOnceNamingIt) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    const ProgramRun run = run_child({.argv = {SNAKE_PROGRAM, "--host", std::to_string(port)},
                                      .env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}},
                                     CLOSE_TIMEOUT);
    ASSERT_TRUE(run.end.ended && run.end.exited) << run.err;
    EXPECT_EQ(run.end.status, 1);
    EXPECT_NE(first_line(run.err).find("UDP port " + std::to_string(port)), std::string::npos)
        << run.err;
    EXPECT_TRUE(caption_shows(host, "waiting on port")) << host.window_title();
}

// --host 0: the system picks the port, and the host names the one it got.
TEST_F(NetworkGame, AHostOnPortZeroWaitsOnThePortTheSystemChose) {
    port = 0;
    ASSERT_NO_FATAL_FAILURE(start_host());
    const std::vector<std::string> waiting = host_err_lines("snake: waiting on port ");
    ASSERT_FALSE(waiting.empty());
    port = std::stoi(waiting[0].substr(std::string("snake: waiting on port ").size()));
    EXPECT_GT(port, 0);
    EXPECT_TRUE(caption_shows(host, "waiting on port " + std::to_string(port)))
        << host.window_title();
    ASSERT_NO_FATAL_FAILURE(start_join());
    EXPECT_TRUE(caption_shows(host, "connected to 127.0.0.1")) << host.window_title();
}

// A flood of hellos of another version from one player: one line on standard error for it.
TEST_F(NetworkGame, AFloodOfRefusedHellosIsNamedOnceOnStandardError) {
    ASSERT_NO_FATAL_FAILURE(start_host());
    int peer_port = 0;
    const int fd = peer_open(peer_port);
    ASSERT_GE(fd, 0);
    const std::string hello =
        peer_padded("snake-udp 1 0000000000000000 hello 0.0.1 2", NET_HELLO_BYTES);
    for (int k = 0; k < 200; ++k) {
        peer_send(fd, port, hello);
        EXPECT_NE(peer_receive(fd).find(" refuse "), std::string::npos);  // one answer each
    }
    peer_close(fd);
    // A real player after them: once it is connected, every hello before it has been read.
    ASSERT_NO_FATAL_FAILURE(start_join());
    ASSERT_TRUE(caption_shows(host, "connected to 127.0.0.1")) << host.window_title();
    EXPECT_EQ(host_err_lines("refused a player of snake 0.0.1").size(), 1u);
}

// With FILE.2 to FILE.999 all taken, the second session plays unrecorded and says so.
TEST_F(NetworkGame, ARematchBeyondTheLastRecordNumberSaysItIsNotRecorded) {
    for (int n = 2; n < 1000; ++n) {
        std::ofstream(host_record() + "." + std::to_string(n)) << "";
    }
    ASSERT_NO_FATAL_FAILURE(start_host());
    for (int session = 0; session < 2; ++session) {
        int peer_port = 0;
        const int fd = peer_open(peer_port);
        ASSERT_GE(fd, 0);
        const std::string token = peer_join(fd, port, SNAKE_VERSION);
        ASSERT_EQ(token.size(), 16u);
        peer_send(fd, port, "snake-udp 1 " + token + " bye");
        peer_close(fd);
        const std::size_t ends = static_cast<std::size_t>(session) + 1;
        ASSERT_EQ(host_err_lines("snake: the network game ended", SESSION_END_TIMEOUT, ends).size(),
                  ends);
    }
    const std::vector<std::string> not_recorded = host_err_lines("no record");
    ASSERT_EQ(not_recorded.size(), 2u);  // when the session begins, and in its end line
    EXPECT_NE(not_recorded[0].find(host_record() + ".2 to " + host_record() + ".999"),
              std::string::npos)
        << not_recorded[0];
    EXPECT_EQ(not_recorded[1].rfind("snake: the network game ended", 0), 0u) << not_recorded[1];
}

}  // namespace
