// Pills: letter bonuses that come up on free floor, blink out, and change the snake that eats them.
#pragma once

#include "rules/pill_slots.h"

// Once per frame, after the players: spawns at most one pill, then ages every live pill.
void update_pills();

// Right after player i has stepped onto a new cell: eats every live pill on that cell.
void eat_pills(int i);
