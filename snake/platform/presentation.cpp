// Presentation.
//
// Under sdl12-compat every SDL_Flip goes through an SDL2 renderer. On X11 that is OpenGL by
// default, and the window surface it draws into is itself backed by an OpenGL texture. On a
// machine without a GPU (Xvfb, remote desktops, virtual machines) Mesa's llvmpipe then runs a
// pool of rasterizer threads for a 640x480 picture: about 40% of a core and 100 MB. The software
// renderer writing into the native X11 framebuffer (MIT-SHM) presents the same pixels for a few
// per cent and 13 MB, which is how classic SDL 1.2 always drew. A GPU gains nothing from
// OpenGL here either: the frame is not scaled, and the game paces itself.
#include "presentation.h"

#include <strings.h>

#include <cstdlib>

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

}  // namespace

void choose_presentation() {
    // The two work only together; a user who set either one keeps SDL's handling of both.
    if (!shows_on_x11() || is_set("SDL_RENDER_DRIVER") || is_set("SDL_FRAMEBUFFER_ACCELERATION")) {
        return;
    }
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}
