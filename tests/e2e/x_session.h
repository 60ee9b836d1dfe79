// A private X server with the real game in it: start and stop, key presses through XTEST,
// screenshots of the game window and the window manager's close request.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"

using Clock = std::chrono::steady_clock;

// One RGB screenshot of the 640x480 game window, three bytes per pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// An Xvfb server on a display number that the server picks itself, so that no display in
// use is ever touched; stopped when the object goes.
struct XServer {
    Child process;  // its standard error is the server's log
    int display_number = -1;
    std::string display_name;  // ":N"

    // Starts the server with a desktop of desktop ("WIDTHxHEIGHT") pixels.
    bool start(const std::string& desktop);
    void stop();
    ~XServer() { stop(); }
};

// What a session runs: the game's arguments and extra environment entries (as for
// ProgramSetup), the size of the X server's desktop, and whether a window manager runs in it.
struct SessionSetup {
    std::vector<std::string> args = {};
    std::vector<std::string> env = {};
    std::string desktop = "1600x1200";
    bool window_manager = false;
};

// The game program running on an XServer, with the Xlib connection the test uses to find,
// focus and close its window.
struct GameSession {
    XServer server;
    Child window_manager;
    Child game;                 // its standard output and error are captured (child_stderr)
    void* x_display = nullptr;  // Display*, kept opaque so tests need no Xlib header
    unsigned long window = 0;
    std::string scratch_dir;

    // Starts the server (and openbox, when asked) and the game, and waits until the window titled
    // "Snake" (or "Snake - " and a state) is mapped and has the keyboard focus. A window that
    // is not there in time fails the start, the game's standard error and the X server's log
    // written to this process's standard error; a GameSession is started once.
    bool start(const std::string& game_path, const SessionSetup& setup = {});
    // Starts openbox on the server and waits until it manages the desktop.
    bool start_window_manager();
    // Stops the game (if it still runs), the window manager and the server.
    void stop();
    ~GameSession() { stop(); }

    // Presses and releases each named key (xdotool key names: "F1", "Up", "w") through XTEST.
    bool press_keys(const std::vector<std::string>& keys);
    // One screenshot of the window, taken with ImageMagick's import; nullopt on failure.
    std::optional<Picture> screenshot();
    // Asks the game to close as a window manager does: a WM_DELETE_WINDOW client message.
    bool send_close_request();
    // The window's title (its caption); empty when it has none.
    std::string window_title();
    // The window's size in pixels; {0, 0} when it cannot be read.
    std::pair<int, int> window_size();
    // The window's WM_CLASS: its instance name and its class; empty when it has none.
    std::pair<std::string, std::string> window_class();
    // The first picture of the window's _NET_WM_ICON, as RGB; nullopt when it has none.
    std::optional<Picture> window_icon();
    // Closes the test's own connection to the server, so that the test outlives the server.
    void release_display();
    // Waits at most timeout for the game to end (see wait_child).
    ProcessEnd wait_for_game_end(std::chrono::milliseconds timeout);
};

// Waits at most timeout for the caption of game to hold text (or, with shown false, to be
// without it).
bool caption_shows(GameSession& game, const std::string& text, std::chrono::milliseconds timeout,
                   bool shown = true);

// Takes screenshots until one satisfies done, at most until timeout has passed. Returns the
// satisfying picture, or the last one taken when none did (empty if none could be taken).
template <typename Predicate>
std::pair<bool, Picture> poll_screen(GameSession& session, std::chrono::milliseconds timeout,
                                     Predicate done);

template <typename Predicate>
std::pair<bool, Picture> poll_screen(GameSession& session, std::chrono::milliseconds timeout,
                                     Predicate done) {
    const auto deadline = Clock::now() + timeout;
    Picture last;
    for (;;) {
        if (std::optional<Picture> picture = session.screenshot()) {
            if (done(*picture)) {
                return {true, std::move(*picture)};
            }
            last = std::move(*picture);
        }
        if (Clock::now() >= deadline) {
            return {false, std::move(last)};
        }
        pause_between_polls();
    }
}
