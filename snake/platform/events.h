// SDL's events into the key queues: the one place that reads SDL's event queue.
#pragma once

// Moves every pending SDL event into the queues or drops it, through the key source and observer
// of keys.h. Does not return when the window has been closed (status 1) or when the source or
// observer ends the run.
void process_event();
