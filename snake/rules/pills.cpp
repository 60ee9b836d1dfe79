// Pills.
#include "rules/pills.h"

#include <algorithm>

#include "rules/game_events.h"
#include "rules/level.h"
#include "rules/rand.h"
#include "rules/tiles.h"

namespace {

// Spawns, ages and applies pills, all over the shared list pill, whose first pill_num slots are
// live. update_pills adds at most one pill at the end and then ages the list; eat_pills compares
// the pills with the snake's cell and changes its record. Both removing loops depend on
// remove_pill closing the gap, so they look at the same slot again after a removal.
constexpr int SPAWN_CHANCE_LIMIT = 0xFFFE;  // a draw above this spawns nothing
constexpr int SPAWN_COLUMNS = 80;
constexpr int SPAWN_ROWS = 56;
constexpr int SPAWN_FIRST_ROW = 4;

constexpr std::int32_t LONGER_BY = 15;
constexpr std::int32_t HEALTH_BY = 120;
constexpr std::int32_t DOUBLE_STRENGTH_FRAMES = 1000;
constexpr std::int32_t SURPRISE_LONGER_BY = 75;
constexpr std::int32_t SURPRISE_HALVING_FLOOR = 10;
constexpr int SURPRISE_OUTCOMES = 6;

void remove_pill(int slot) {
    // Shifting down, rather than moving the last pill into the gap, keeps the list oldest first.
    for (int k = slot; k + 1 < pill_num; ++k) {
        pill[k] = pill[k + 1];
    }
    --pill_num;
}

void spawn_pill() {
    // A full list returns before any random number is drawn.
    if (pill_num >= PILL_SLOTS) {
        return;
    }
    if (rand_num() > SPAWN_CHANCE_LIMIT) {
        return;
    }
    int x = 0;
    int y = 0;
    do {
        x = rand_num() % SPAWN_COLUMNS;
        // Rows run from 4 to 59 and columns from 0 to 79, so border cells can come up; they are
        // not empty and are drawn again.
        y = rand_num() % SPAWN_ROWS + SPAWN_FIRST_ROW;
    } while (get_tile_type(x, y) != TILE_TYPE_EMPTY);
    pill_type& fresh = pill[pill_num];
    fresh.x = x;
    fresh.y = y;
    fresh.life = PILL_LIFE;
    // The mask gives 0 to 7 because the type count is a power of two. Three of these values, 0, 6
    // and 7, are longer pills.
    fresh.type = rand_num() & (PILL_TYPE_COUNT - 1);
    set_tile(x, y, pill_font_map[fresh.type]);
    ++pill_num;
}

void age_pills() {
    for (int slot = 0; slot < pill_num;) {
        pill_type& p = pill[slot];
        --p.life;
        // Odd lives hide the tile and even ones show it: hidden at 299, shown at 298, and still
        // shown at 0.
        if (p.life <= PILL_BLINK_LIFE) {
            set_tile(p.x, p.y, (p.life & 1) != 0 ? TILE_TYPE_EMPTY : pill_font_map[p.type]);
        }
        // Life 0 still counts as live; the pill goes at -1. The tile must be cleared first,
        // because p refers to the slot that remove_pill overwrites.
        if (p.life < 0) {
            set_tile(p.x, p.y, TILE_TYPE_EMPTY);
            remove_pill(slot);
            continue;
        }
        ++slot;
    }
}

void apply_surprise(snake_type& snake) {
    switch (rand_num() % SURPRISE_OUTCOMES) {
        case 0:
            snake.target_length =
                std::min(snake.target_length + SURPRISE_LONGER_BY, MAX_TARGET_LENGTH);
            break;
        case 1:
            // Halving 25 gives 12, but 15 gives 7 and is raised to 10. A target already below 10
            // therefore grows.
            snake.target_length = std::max(snake.target_length / 2, SURPRISE_HALVING_FLOOR);
            break;
        case 2:
            snake.energy = MAX_ENERGY;
            break;
        case 3:
            snake.move_delay = MIN_MOVE_DELAY;
            break;
        case 4:
            snake.move_delay = MAX_MOVE_DELAY;
            break;
        // The sixth outcome, 5, changes nothing.
        default:
            break;
    }
}

void apply_pill(int type, snake_type& snake) {
    switch (type) {
        case PILL_SLOWER:
            // The sum is an int, so it is clamped before being narrowed: 4 + 1 goes back to 4.
            snake.move_delay =
                static_cast<std::uint8_t>(std::min(snake.move_delay + 1, MAX_MOVE_DELAY));
            break;
        case PILL_FASTER:
            snake.move_delay =
                static_cast<std::uint8_t>(std::max(snake.move_delay - 1, MIN_MOVE_DELAY));
            break;
        case PILL_DOUBLE_STRENGTH:
            // Set, not added: a second pill restarts the 1000 rather than extending it.
            snake.double_strength = DOUBLE_STRENGTH_FRAMES;
            break;
        case PILL_HEALTH:
            snake.energy = std::min(snake.energy + HEALTH_BY, MAX_ENERGY);
            break;
        case PILL_SURPRISE:
            apply_surprise(snake);
            break;
        default:  // PILL_LONGER and the two further longer types
            // Near the limit only part of the bonus counts: 190 + 15 becomes 199.
            snake.target_length = std::min(snake.target_length + LONGER_BY, MAX_TARGET_LENGTH);
            break;
    }
}

}  // namespace

void update_pills() {
    // Spawning comes first, so a fresh pill is aged in its own frame and ends it with life 999.
    spawn_pill();
    age_pills();
}

void eat_pills(int i) {
    snake_type& snake = player[i];
    for (int slot = 0; slot < pill_num;) {
        if (pill[slot].x == snake.x && pill[slot].y == snake.y) {
            // The type must be read before remove_pill, which may put the next pill into this
            // slot.
            report_game_event(i, GameEventKind::pill_eaten, pill[slot].type);
            apply_pill(pill[slot].type, snake);
            remove_pill(slot);
            continue;
        }
        ++slot;
    }
}
