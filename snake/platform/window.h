// The window on the desktop: how many times the 640x480 frame is enlarged, and fullscreen.
#pragma once

#include <cstddef>

inline constexpr int MIN_SCALE = 1;
inline constexpr int MAX_SCALE = 8;
// The automatic choice stops here: the software presentation scales on the CPU, and each
// further step costs more than a player on a small machine should pay unasked.
inline constexpr int AUTOMATIC_SCALE_LIMIT = 2;

// What --scale max asks for: the largest factor up to MAX_SCALE whose window fits the desktop.
inline constexpr int LARGEST_FITTING_SCALE = -1;

// The variable through which sdl12-compat enlarges the window; a value the user set is kept.
inline constexpr const char* SCALING_VARIABLE = "SDL12COMPAT_WINDOW_SCALING";

// The largest whole factor from 1 to limit whose window fits into nine tenths of a desktop of
// width x height pixels; 1 when the desktop is unknown (0 or less) or smaller.
int largest_fitting_scale(int desktop_width, int desktop_height, int limit);

// The automatic choice: largest_fitting_scale up to AUTOMATIC_SCALE_LIMIT.
int automatic_scale(int desktop_width, int desktop_height);

// The factor to hand to SDL: requested when given (1..MAX_SCALE; 0 means not given), the
// largest fitting factor up to MAX_SCALE when requested is LARGEST_FITTING_SCALE, else 0 when
// the user's own scaling setting user_scaling (the variable's value, or null) is to stand, else
// the automatic factor for the desktop.
int chosen_scale(int requested, const char* user_scaling, int desktop_width, int desktop_height);

// When the window of an explicit --scale factor does not fit into nine tenths of a known desktop
// of width x height pixels, writes the warning that says so into out (cut to size bytes with its
// NUL): the window's size, the desktop's and the largest factor that fits, which --scale max
// chooses; and returns true. False, with out untouched, when the window fits, the desktop is
// unknown (0 or less) or factor is 1, the smallest there is.
bool describe_oversized_scale(int factor, int desktop_width, int desktop_height, char* out,
                              std::size_t size);

// True when the SDL library underneath can enlarge the window: sdl12-compat can, the classic
// SDL 1.2 library cannot.
bool sdl_can_scale();

// Called before SDL_Init. Steers the window's size by the --scale factor requested (0: none;
// LARGEST_FITTING_SCALE: max), the user's setting or the desktop's size, with sharp pixels unless
// the user chose another scaling method, and opens it fullscreen when fullscreen is true. An
// explicit factor above 1 that the library cannot apply is reported once on standard error; the
// window then stays 640x480. An explicit factor whose window does not fit the desktop is reported
// there too (describe_oversized_scale), and the window opens at that factor all the same.
void prepare_window(int requested_scale, bool fullscreen);

// Switches between the window and fullscreen. The picture is redrawn by whoever draws next.
void toggle_fullscreen();
