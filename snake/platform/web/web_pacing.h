// Frame pacing in a web browser: what the browser build's other files use of it. The game's
// own interface is pacing.h, which web_pacing.cpp implements there in place of pacing.cpp.
#pragma once

// Hands control to the page until its next animation frame; returns that frame's time stamp in
// milliseconds. Only from code that Asyncify may suspend (the game's own thread of calls).
double web_next_animation_frame();
