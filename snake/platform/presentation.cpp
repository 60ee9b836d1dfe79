// Presentation.
//
// Under sdl12-compat every SDL_Flip goes through an SDL2 renderer. On X11 that is OpenGL by
// default, and the window surface it draws into is itself backed by an OpenGL texture. On a
// machine without a GPU (Xvfb, remote desktops, virtual machines) Mesa's llvmpipe then runs a
// pool of rasterizer threads for a 640x480 picture: about 40% of a core and 100 MB. The software
// renderer writing into the native X11 framebuffer (MIT-SHM) presents the same pixels for a few
// per cent and 13 MB, which is how classic SDL 1.2 always drew. A GPU gains nothing from
// OpenGL here either: the frame is not scaled, and the game paces itself.
#include "platform/presentation.h"

#include <SDL.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>

namespace {

bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// SDL2 picks X11 first when DISPLAY is set, unless the user names another video driver. Only
// X11 is sure to have a native framebuffer; Wayland's driver, for one, has none.
bool shows_on_x11() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && *driver != '\0' && strcasecmp(driver, "x11") != 0) {
        return false;
    }
    return is_set("DISPLAY");
}

// SDL's video drivers that open no window: SDL2 falls back to "offscreen" when no display
// answers; "dummy" (and SDL2's "evdev" variant of it) serve tests and servers.
constexpr const char* INVISIBLE_DRIVERS[] = {"offscreen", "dummy", "evdev"};
constexpr std::size_t DRIVER_NAME_LIMIT = 64;

// True when SDL_VIDEODRIVER, a driver name or a comma-separated list of them, names driver.
bool driver_asked_for(const char* driver) {
    const char* p = std::getenv("SDL_VIDEODRIVER");
    if (p == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(driver);
    for (;; ++p) {
        const std::size_t n = std::strcspn(p, ",");
        if (n == length && strncasecmp(p, driver, n) == 0) {
            return true;
        }
        p += n;
        if (*p == '\0') {
            return false;
        }
    }
}

}  // namespace

const char* unasked_invisible_video_driver() {
    static char driver[DRIVER_NAME_LIMIT];
    if (SDL_VideoDriverName(driver, sizeof driver) == nullptr) {
        return nullptr;
    }
    for (const char* invisible : INVISIBLE_DRIVERS) {
        if (strcasecmp(driver, invisible) == 0 && !driver_asked_for(driver)) {
            return driver;
        }
    }
    return nullptr;
}

void choose_presentation() {
    // The two work only together; a user who set either one keeps SDL's handling of both.
    if (!shows_on_x11() || is_set("SDL_RENDER_DRIVER") || is_set("SDL_FRAMEBUFFER_ACCELERATION")) {
        return;
    }
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
