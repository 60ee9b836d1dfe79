// The shipped AZERTY key file with the X server's keyboard map switched to French: real key
// presses on the keys where AZERTY has Z Q & é " reach the game as player 2's keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace {

using std::chrono::milliseconds;

// How long a state may take to show: far more than it needs, so that a loaded machine passes.
constexpr milliseconds STATE_TIMEOUT{15000};
constexpr int KEY_F2 = 283;

// The key numbers of the record's key lines, in order.
std::vector<int> record_keys(const std::string& path) {
    std::vector<int> keys;
    std::istringstream lines(read_file(path));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word;
        long call = 0;
        int key = 0;
        if (words >> word && word == "key" && words >> call >> key) {
            keys.push_back(key);
        }
    }
    return keys;
}

// Runs a tool on the session's display and waits for it; true when it exits with 0.
bool run_on_display(const GameSession& session, const std::vector<std::string>& argv) {
    return run_child({.argv = argv, .env = {"DISPLAY=" + session.server.display_name}},
                     STATE_TIMEOUT)
               .code() == 0;
}

template <typename Predicate>
bool wait_until(Predicate done) {
    const auto deadline = Clock::now() + STATE_TIMEOUT;
    while (!done()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        pause_between_polls();
    }
    return true;
}

TEST(KeyboardMap, AzertyFileTakesPlayer2sKeysOnAFrenchMap) {
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() /
        ("snake-azerty-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(work);
    const std::string record = (work / "azerty.record").string();
    GameSession session;
    ASSERT_TRUE(session.start(
        SNAKE_PROGRAM, {.args = {"--scale", "1", "--keys", AZERTY_KEY_FILE, "--record", record}}));
    ASSERT_TRUE(run_on_display(session, {"setxkbmap", "fr"}));
    // The map took effect (it would not with no client connected: Xvfb then resets it):
    // xkbcomp's dump of the server's map puts ampersand, eacute and quotedbl unshifted on the
    // top row's first three keys, and a where QWERTY has q.
    const std::string keymap = (work / "keymap.xkb").string();
    ASSERT_TRUE(run_on_display(session, {"xkbcomp", "-xkb", session.server.display_name, keymap}));
    const std::string map = read_file(keymap);
    for (const auto& [place, symbol] : {std::pair{"AE01", "ampersand"},
                                        {"AE02", "eacute"},
                                        {"AE03", "quotedbl"},
                                        {"AD01", "a"}}) {
        const std::regex unshifted(std::string("key <") + place + "> \\{[^}]*?\\[\\s*" + symbol +
                                   "\\s*,");
        ASSERT_TRUE(std::regex_search(map, unshifted))
            << "the map in force does not put " << symbol << " on " << place;
    }
    ASSERT_TRUE(session.press_keys({"F2"}));
    ASSERT_TRUE(wait_until([&] {
        return session.window_title().find("two players") != std::string::npos;
    })) << session.window_title();
    // xdotool finds each key symbol in the map in force: z and q on AZERTY's places, and the
    // top row's first three keys unshifted.
    ASSERT_TRUE(session.press_keys({"z", "q", "ampersand", "eacute", "quotedbl"}));
    const std::vector<int> expected = {KEY_F2, 'w', 'a', '1', '2', '3'};
    wait_until([&] { return record_keys(record).size() >= expected.size(); });
    // The record holds the game keys the bindings feed: player 2's up, left, double strength,
    // shorter and longer, as with the default keys W A 1 2 3 on a QWERTY map.
    EXPECT_EQ(record_keys(record), expected);
    session.stop();
    std::filesystem::remove_all(work);
}

}  // namespace
