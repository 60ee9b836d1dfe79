// Presentation: how SDL puts each finished frame into the game's X11 window.
#pragma once

// Called before SDL_Init. When the game will show on an X11 display and the user has chosen
// neither SDL_RENDER_DRIVER nor SDL_FRAMEBUFFER_ACCELERATION, asks SDL2 (under sdl12-compat) to
// copy frames straight into the window's X11 framebuffer instead of through OpenGL. Changes
// nothing anywhere else; the classic SDL 1.2 library ignores both variables.
void choose_presentation();
