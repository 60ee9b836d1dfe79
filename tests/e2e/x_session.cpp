// A private X server with the real game in it.
#include "x_session.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using std::chrono::milliseconds;

// Bounds of the waits: generous, since a loaded two-core machine can be slow to start things.
constexpr milliseconds SERVER_START_TIMEOUT{20000};
// A late window fails its test: raise this bound, never start again, on a machine too slow.
constexpr milliseconds WINDOW_TIMEOUT{45000};
constexpr milliseconds TOOL_TIMEOUT{15000};

// A window that has gone, or a focus request that comes too early, must not end the test
// program: Xlib's default handler exits.
int ignore_x_error(Display*, XErrorEvent*) {
    // Xlib ignores this value. A request that failed still shows up as a zero result from calls
    // such as XGetWindowAttributes, which is what the callers test.
    return 0;
}

Display* as_display(void* display) {
    return static_cast<Display*>(display);
}

// Runs a helper tool to its end, within TOOL_TIMEOUT; true when it exits with status 0.
bool run_tool(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    const ProgramRun run = run_child({.argv = argv, .env = env}, TOOL_TIMEOUT);
    if (!run.end.ended) {
        fprintf(stderr, "%s: no answer within %lld ms\n", argv[0].c_str(),
                static_cast<long long>(TOOL_TIMEOUT.count()));
    } else if (run.code() != 0) {
        fprintf(stderr, "%s: status %d: %s\n", argv[0].c_str(), run.code(), run.err.c_str());
    }
    return run.code() == 0;
}

// The viewable window titled "Snake" (or "Snake - " and a state) at or below window, at most depth
// levels down (a window manager puts the game's window into a frame of its own); 0 if there is
// none.
Window find_titled_window(Display* display, Window window, int depth) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        // The character after the first five decides: "Snake" and "Snake - level 0, two players"
        // match, while "Snakes" does not.
        const bool titled = std::strncmp(name, "Snake", 5) == 0 &&
                            (name[5] == '\0' || std::strncmp(name + 5, " - ", 3) == 0);
        XFree(name);
        XWindowAttributes attributes;
        // IsViewable means that the window and all its ancestors are mapped. A window whose frame
        // is still hidden is passed over and found by a later poll.
        if (titled && XGetWindowAttributes(display, window, &attributes) != 0 &&
            attributes.map_state == IsViewable) {
            return window;
        }
    }
    Window root_return = 0;
    Window parent_return = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    // The title is tested before the depth, so a window at depth 0 can still match; only its
    // children are left out.
    if (depth == 0 ||
        XQueryTree(display, window, &root_return, &parent_return, &children, &count) == 0) {
        return 0;
    }
    // Depth first, and the first match ends the search, so with two matching windows the one met
    // first in the tree wins.
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        found = find_titled_window(display, children[i], depth - 1);
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The game's window once it is mapped; 0 if it is not.
Window find_game_window(Display* display) {
    // With depth 3, the root's children, grandchildren and great-grandchildren are all tested,
    // which leaves room for a window manager's frame around the game's window.
    return find_titled_window(display, DefaultRootWindow(display), 3);
}

// True once a window manager that follows the desktop conventions has announced itself.
bool window_manager_ready(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int result = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          AnyPropertyType, &type, &format, &items, &after, &data);
    if (data != nullptr) {
        XFree(data);
    }
    // XGetWindowProperty also returns Success when the property does not exist, with zero items,
    // so the item count is what tells whether the announcement is there.
    return result == Success && items > 0;
}

}  // namespace

bool XServer::start(const std::string& desktop) {
    // Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const bool started =
        start_child(process, {.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                       desktop + "x24", "-nolisten", "tcp", "-noreset"}});
    close(fds[1]);
    std::string answer;
    const auto deadline = Clock::now() + SERVER_START_TIMEOUT;
    while (started && answer.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd readable{fds[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
        if (poll(&readable, 1, static_cast<int>(left.count()) + 1) <= 0) {
            break;
        }
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        answer.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (answer.find('\n') == std::string::npos) {
        fprintf(stderr, "Xvfb: no display number within %lld ms; its log:\n%s\n",
                static_cast<long long>(SERVER_START_TIMEOUT.count()),
                child_stderr(process).c_str());
        stop();
        return false;
    }
    display_number = std::atoi(answer.c_str());
    display_name = ":" + std::to_string(display_number);
    return true;
}

void XServer::stop() {
    stop_child(process);
}

bool GameSession::start(const std::string& game_path, const SessionSetup& setup) {
    XSetErrorHandler(ignore_x_error);
    char scratch_template[] = "/tmp/snake-e2e-XXXXXX";
    if (mkdtemp(scratch_template) == nullptr) {
        return false;
    }
    scratch_dir = scratch_template;
    if (!server.start(setup.desktop)) {
        return false;
    }
    x_display = XOpenDisplay(server.display_name.c_str());
    if (x_display == nullptr) {
        fprintf(stderr, "%s: cannot open the display\n", server.display_name.c_str());
        return false;
    }
    // The game gets a clean SDL environment: the real X server, no sound device, no settings of
    // the developer's own session.
    std::vector<std::string> env = {
        "DISPLAY=" + server.display_name, "SDL_AUDIODRIVER=dummy",      "SDL_VIDEODRIVER",
        "SDL_VIDEO_X11_WMCLASS",          "SDL12COMPAT_WINDOW_SCALING", "SDL12COMPAT_SCALE_METHOD"};
    env.insert(env.end(), setup.env.begin(), setup.env.end());
    Display* display = as_display(x_display);
    if (setup.window_manager && !start_window_manager()) {
        return false;
    }
    std::vector<std::string> argv = {game_path};
    argv.insert(argv.end(), setup.args.begin(), setup.args.end());
    if (!start_child(game, {.argv = argv, .env = env})) {
        return false;
    }
    const auto deadline = Clock::now() + WINDOW_TIMEOUT;
    while (window == 0 && Clock::now() < deadline) {
        window = find_game_window(display);
        if (window == 0) {
            if (wait_for_game_end(milliseconds{0}).ended) {
                fprintf(stderr,
                        "%s: ended with status %d before its window appeared; it said:\n%s\n",
                        game_path.c_str(), game.end.code(), child_stderr(game).c_str());
                return false;
            }
            pause_between_polls();
        }
    }
    if (window == 0) {
        fprintf(stderr,
                "%s: no mapped window \"Snake\" within %lld ms; it said:\n%s\n"
                "the X server's log:\n%s\n",
                game_path.c_str(), static_cast<long long>(WINDOW_TIMEOUT.count()),
                child_stderr(game).c_str(), child_stderr(server.process).c_str());
        return false;
    }
    // Without a window manager nobody gives the window the keyboard focus: the test does.
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    return true;
}

ProcessEnd GameSession::wait_for_game_end(milliseconds timeout) {
    return wait_child(game, timeout);
}

// Has to run before a test kills the server. A lost connection is an I/O error, which
// ignore_x_error does not cover, and Xlib's reaction to it is to exit the test program.
void GameSession::release_display() {
    if (x_display != nullptr) {
        XCloseDisplay(as_display(x_display));
        x_display = nullptr;
    }
}

bool GameSession::start_window_manager() {
    // Openbox keeps its settings and cache in the scratch folder, never in the user's home.
    const bool started = start_child(
        window_manager, {.argv = {"openbox", "--sm-disable"},
                         .env = {"DISPLAY=" + server.display_name, "HOME=" + scratch_dir,
                                 "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}});
    const auto deadline = Clock::now() + WINDOW_TIMEOUT;
    while (started && !window_manager_ready(as_display(x_display))) {
        if (Clock::now() >= deadline) {
            fprintf(stderr, "openbox: not ready within %lld ms; it said:\n%s\n",
                    static_cast<long long>(WINDOW_TIMEOUT.count()),
                    child_stderr(window_manager).c_str());
            return false;
        }
        pause_between_polls();
    }
    return started;
}

void GameSession::stop() {
    stop_child(game);
    stop_child(window_manager);
    window = 0;
    release_display();
    server.stop();
    if (!scratch_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir, ignored);
        scratch_dir.clear();
    }
}

bool GameSession::press_keys(const std::vector<std::string>& keys) {
    // Without --window, xdotool types through the XTEST extension: real key events that the X
    // server delivers to the focused window.
    std::vector<std::string> argv = {"xdotool", "key", "--delay", "20"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    // Success means that xdotool has sent the keys, not that the game has acted on them, so
    // callers poll for the effect.
    return run_tool(argv, {"DISPLAY=" + server.display_name});
}

std::optional<Picture> GameSession::screenshot() {
    XWindowAttributes attributes;
    // The raw RGB file carries no dimensions, so the size has to come from the window itself.
    if (XGetWindowAttributes(as_display(x_display), window, &attributes) == 0) {
        return std::nullopt;
    }
    const std::string file = scratch_dir + "/screen.rgb";
    char window_id[32];
    snprintf(window_id, sizeof window_id, "0x%lx", window);
    if (!run_tool({"import", "-window", window_id, "-depth", "8", "rgb:" + file},
                  {"DISPLAY=" + server.display_name})) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    Picture picture;
    picture.width = attributes.width;
    picture.height = attributes.height;
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Three bytes a pixel: a 640x480 window must give 921600 bytes. A window resized between the
    // size query and the capture, or a short file, fails here instead of giving a skewed picture.
    if (picture.rgb.size() != static_cast<size_t>(picture.width) * picture.height * 3) {
        return std::nullopt;
    }
    return picture;
}

// Sends the message a window manager sends when the user clicks the close button, so it works
// without one. True says that the event was sent, not that the game has ended.
bool GameSession::send_close_request() {
    Display* display = as_display(x_display);
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events it has selected.
    const Status sent = XSendEvent(display, window, False, NoEventMask, &event);
    // No reply is awaited here, so without the flush the request could stay in Xlib's buffer while
    // the caller's timeout runs.
    XFlush(display);
    return sent != 0;
}

std::optional<Picture> GameSession::window_icon() {
    Display* display = as_display(x_display);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // Width, height, then one ARGB value a pixel; format 32 comes as one long per value.
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                           False, XA_CARDINAL, &type, &format, &count, &left, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    std::optional<Picture> icon;
    // Checks that the pixels promised by width and height are really there: a 32x32 icon needs 2 +
    // 1024 values. Otherwise icon stays empty. Further sizes stored after the first image are not
    // read.
    if (format == 32 && count >= 2 && count - 2 >= values[0] * values[1]) {
        icon.emplace();
        icon->width = static_cast<int>(values[0]);
        icon->height = static_cast<int>(values[1]);
        for (unsigned long i = 0; i < values[0] * values[1]; ++i) {
            // Takes red, green and blue and drops alpha in the top byte: 0xFF204060 gives 0x20,
            // 0x40, 0x60. The cast keeps the low 8 bits of each shifted value.
            for (int shift : {16, 8, 0}) {
                icon->rgb.push_back(static_cast<std::uint8_t>(values[2 + i] >> shift));
            }
        }
    }
    XFree(data);
    return icon;
}

// Returns an empty string when the display is released or the title can't be read, so a caller
// waiting for a caption just polls again.
std::string GameSession::window_title() {
    char* name = nullptr;
    if (x_display == nullptr || XFetchName(as_display(x_display), window, &name) == 0 ||
        name == nullptr) {
        return "";
    }
    std::string title = name;
    XFree(name);
    return title;
}

std::pair<int, int> GameSession::window_size() {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(as_display(x_display), window, &attributes) == 0) {
        // No real window has this size, so a failed query can't pass for a match. On success the
        // size leaves out any frame of the window manager.
        return {0, 0};
    }
    return {attributes.width, attributes.height};
}

// The instance name comes first and the class second; the class is what a desktop entry's
// StartupWMClass is compared with in the tests. Both are empty when the window has no class hint.
std::pair<std::string, std::string> GameSession::window_class() {
    XClassHint hint{nullptr, nullptr};
    if (XGetClassHint(as_display(x_display), window, &hint) == 0) {
        return {};
    }
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

bool caption_shows(GameSession& game, const std::string& text, milliseconds timeout, bool shown) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if ((game.window_title().find(text) != std::string::npos) == shown) {
            return true;
        }
        if (Clock::now() >= deadline) {
            return false;
        }
        pause_between_polls();
    }
}
