// The window on the desktop.
//
// Under sdl12-compat the 640x480 surface is presented through an SDL2 renderer, which enlarges it
// to the window (SDL12COMPAT_WINDOW_SCALING) and, in fullscreen, to the whole screen with its
// aspect ratio kept. Nearest-pixel scaling keeps every tile pixel-sharp. The classic SDL 1.2
// library has no scaling: its window is 640x480 and its fullscreen shows the frame unscaled,
// centred on black.
#include "platform/window.h"

#include <SDL.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "platform/render.h"

namespace {

constexpr const char* SCALE_METHOD_VARIABLE = "SDL12COMPAT_SCALE_METHOD";
// sdl12-compat reports itself as 1.2.50 and later; the classic library ended at 1.2.15.
constexpr int FIRST_COMPAT_PATCH = 50;

bool fits(int factor, int desktop_width, int desktop_height) {
    // Nine tenths of the desktop, in whole numbers.
    return 10 * SCREEN_WIDTH * factor <= 9 * desktop_width &&
           10 * SCREEN_HEIGHT * factor <= 9 * desktop_height;
}

// The desktop's size in pixels, read from SDL before any video mode is set; 0 by 0 where SDL
// does not know it. SDL's video is started for this and shut down again: the environment must
// not change while SDL runs, since SDL's threads read it.
void desktop_size(int& width, int& height) {
    width = 0;
    height = 0;
    // The dummy driver has no desktop; starting and stopping SDL for nothing is left out there.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver != nullptr && strcasecmp(driver, "dummy") == 0) {
        return;
    }
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        return;
    }
    if (const SDL_VideoInfo* info = SDL_GetVideoInfo(); info != nullptr) {
        width = info->current_w;
        height = info->current_h;
    }
    SDL_Quit();
}

}  // namespace

int largest_fitting_scale(int desktop_width, int desktop_height, int limit) {
    int factor = MIN_SCALE;
    while (factor < limit && fits(factor + 1, desktop_width, desktop_height)) {
        ++factor;
    }
    return factor;
}

int automatic_scale(int desktop_width, int desktop_height) {
    return largest_fitting_scale(desktop_width, desktop_height, AUTOMATIC_SCALE_LIMIT);
}

int chosen_scale(int requested, const char* user_scaling, int desktop_width, int desktop_height) {
    if (requested == LARGEST_FITTING_SCALE) {
        return largest_fitting_scale(desktop_width, desktop_height, MAX_SCALE);
    }
    if (requested != 0) {
        return requested;
    }
    if (user_scaling != nullptr && *user_scaling != '\0') {
        return 0;
    }
    return automatic_scale(desktop_width, desktop_height);
}

bool describe_oversized_scale(int factor, int desktop_width, int desktop_height, char* out,
                              std::size_t size) {
    if (factor <= MIN_SCALE || desktop_width <= 0 || desktop_height <= 0 ||
        fits(factor, desktop_width, desktop_height)) {
        return false;
    }
    const int width = SCREEN_WIDTH * factor;
    const int height = SCREEN_HEIGHT * factor;
    const bool larger = width > desktop_width || height > desktop_height;
    snprintf(out, size,
             "snake: --scale %d: a %dx%d window %s the %dx%d desktop; the largest that fits is "
             "--scale %d (what --scale max chooses); the window opens as asked",
             factor, width, height, larger ? "is larger than" : "takes more than nine tenths of",
             desktop_width, desktop_height,
             largest_fitting_scale(desktop_width, desktop_height, MAX_SCALE));
    return true;
}

bool sdl_can_scale() {
    const SDL_version* linked = SDL_Linked_Version();
    return linked->major > 1 || linked->minor > 2 || linked->patch >= FIRST_COMPAT_PATCH;
}

void prepare_window(int requested_scale, bool fullscreen) {
    if (fullscreen) {
        screen_flags |= SDL_FULLSCREEN;
    }
    if (!sdl_can_scale()) {
        if (requested_scale > 1 || requested_scale == LARGEST_FITTING_SCALE) {
            char factor[12] = "max";
            if (requested_scale > 1) {
                snprintf(factor, sizeof factor, "%d", requested_scale);
            }
            fprintf(stderr,
                    "snake: --scale %s: this SDL library (classic SDL 1.2) cannot enlarge the "
                    "window; it stays 640x480\n",
                    factor);
        }
        return;
    }
    // sdl12-compat reads its variables as it starts. A scaling method the user chose is kept.
    setenv(SCALE_METHOD_VARIABLE, "nearest", 0);
    const char* user_scaling = std::getenv(SCALING_VARIABLE);
    int width = 0;
    int height = 0;
    if (requested_scale == LARGEST_FITTING_SCALE || requested_scale > MIN_SCALE ||
        (requested_scale == 0 && (user_scaling == nullptr || *user_scaling == '\0'))) {
        desktop_size(width, height);
    }
    const int factor = chosen_scale(requested_scale, user_scaling, width, height);
    // A player may want a window larger than the desktop (to drag parts of it off the screen):
    // it is said, not refused.
    char warning[200];
    if (describe_oversized_scale(requested_scale, width, height, warning, sizeof warning)) {
        fprintf(stderr, "%s\n", warning);
    }
    if (factor != 0) {
        char value[8];
        snprintf(value, sizeof value, "%d", factor);
        setenv(SCALING_VARIABLE, value, 1);
    }
}

void toggle_fullscreen() {
    if (screen == nullptr) {
        return;
    }
    if (SDL_WM_ToggleFullScreen(screen) != 0) {
        screen_flags ^= SDL_FULLSCREEN;
        return;
    }
    // Where the library cannot switch the open window, a new video mode does; the old mode comes
    // back when the new one cannot be set.
    screen_flags ^= SDL_FULLSCREEN;
    if (set_video_mode()) {
        return;
    }
    screen_flags ^= SDL_FULLSCREEN;
    init_screen();
}
