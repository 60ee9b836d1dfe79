// Snake game loop.
#include "rules/rules.h"

#include <algorithm>

#include "rules/game_events.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/rand.h"
#include "rules/tiles.h"

unsigned char game_level = 0;
unsigned char game_restart = 0;
bool game_ended = false;

namespace {

constexpr int DOUBLE_STRENGTH_KEY_FRAMES = 1000;
constexpr int BAR_ENERGY_PER_SEGMENT = 30;
constexpr int REGEN_FRAMES = 4;    // a moving snake gains a point every this many frames
constexpr int TRIMS_PER_STEP = 2;  // the tail loses at most this many segments per step attempt
constexpr int LAST_LEVEL = 9;
constexpr int FIRST_LEVEL = 1;

constexpr const char* PLAYER_LABELS[PLAYER_COUNT] = {"QUENDAR:", "BIXO:"};

// head is the slot the next cell will go into, so k = 1 gives the newest cell and k = length the
// tail. The remainder of a negative number is negative in C++, hence the added BODY_SLOTS: with
// head 0 and k 1, -1 becomes BODY_SLOTS - 1.
int slot_before_head(const snake_type& snake, int k) {
    return ((snake.head - k) % BODY_SLOTS + BODY_SLOTS) % BODY_SLOTS;
}

bool is_body_cell(const snake_type& snake, int x, int y) {
    for (int k = 1; k <= snake.length; ++k) {
        const body_cell& cell = snake.body[slot_before_head(snake, k)];
        if (cell.x == x && cell.y == y) {
            return true;
        }
    }
    return false;
}

// Turns the snake to heading at its next step, unless that reverses it.
void turn(snake_type& snake, std::uint8_t heading) {
    if (snake.direction != HEADINGS[heading].opposite) {
        snake.next_direction = heading;
    }
}

void apply_key(int i, int key) {
    snake_type& snake = player[i];
    switch (key_action(i, key)) {
        case KeyAction::up:
            turn(snake, HEADING_UP);
            break;
        case KeyAction::down:
            turn(snake, HEADING_DOWN);
            break;
        case KeyAction::left:
            turn(snake, HEADING_LEFT);
            break;
        case KeyAction::right:
            turn(snake, HEADING_RIGHT);
            break;
        case KeyAction::longer:
            snake.target_length = std::min(snake.target_length + 1, MAX_TARGET_LENGTH);
            break;
        case KeyAction::shorter:
            snake.target_length = std::max(snake.target_length - 1, MIN_TARGET_LENGTH);
            break;
        case KeyAction::double_strength:
            // Player 1's key adds to what is left; player 2's starts the count again.
            if (i == 0) {
                snake.double_strength += DOUBLE_STRENGTH_KEY_FRAMES;
            } else {
                snake.double_strength = DOUBLE_STRENGTH_KEY_FRAMES;
            }
            break;
        default:  // a key of no player action
            break;
    }
}

void aim(snake_type& snake, std::uint8_t heading) {
    snake.next_x = snake.x + HEADINGS[heading].dx;
    snake.next_y = snake.y + HEADINGS[heading].dy;
}

// Puts back the head cell of a snake that was stopped and has moved on. The body tile goes back
// only where the cell is still part of the snake; a pulsing head left without a body becomes
// floor, and a cell that has since become something else is left alone.
void restore_head_cell(int i) {
    snake_type& snake = player[i];
    const int x = snake.restore_x;
    const int y = snake.restore_y;
    if (is_body_cell(snake, x, y)) {
        set_tile(x, y, TILE_TYPE_PLAYER[i]);
    } else if (is_player_tile(i, get_tile_type(x, y))) {
        set_tile(x, y, TILE_TYPE_EMPTY);
    }
    // -1 fails the check in update_energy, so the cell is put back once and not on every later
    // frame.
    snake.restore_x = -1;
    snake.restore_y = -1;
}

// Reports the energy of a stopped snake crossing the warning level or falling below zero.
void report_energy_drop(int i, int energy) {
    if (energy == ENERGY_LOW_LEVEL - 1) {
        report_game_event(i, GameEventKind::energy_low, energy);
    } else if (energy == -1) {
        report_game_event(i, GameEventKind::energy_exhausted);
    }
}

void update_energy(int i) {
    snake_type& snake = player[i];
    if (snake.blocked_by != TILE_TYPE_EMPTY) {
        if (snake.double_strength <= 0) {
            --snake.energy;
            report_energy_drop(i, snake.energy);
        }
        snake.restore_x = snake.x;
        snake.restore_y = snake.y;
        switch (snake.energy % 8) {
            case 0:
            case 1:
            case 4:
            case 5:
                set_tile(snake.x, snake.y, TILE_TYPE_PLAYER[i]);
                break;
            case 2:
            case 3:
                set_tile(snake.x, snake.y, TILE_TYPE_PLAYER_BIG[i]);
                break;
            case 6:
            case 7:
                set_tile(snake.x, snake.y, TILE_TYPE_PLAYER_SMALL[i]);
                break;
            default:  // negative energy: the head is not redrawn
                break;
        }
        if (snake.energy < 0) {
            game_ended = true;
        }
        return;
    }
    if (snake.restore_x > 0 && snake.restore_y > 0) {
        restore_head_cell(i);
    }
    if (++snake.regen_timer == REGEN_FRAMES) {
        snake.regen_timer = 0;
        snake.energy = std::min(snake.energy + 1, MAX_ENERGY);
    }
}

void blink_double_strength(int i) {
    snake_type& snake = player[i];
    if (snake.double_strength <= 0) {
        return;
    }
    // Counting down before the parity test makes the last frame, at 0, draw the plain body tile,
    // so no blink tile stays behind. This runs after update_energy and so paints over a pulsing
    // head.
    --snake.double_strength;
    const int tile =
        (snake.double_strength & 1) != 0 ? TILE_TYPE_DOUBLE_STRENGTH[i] : TILE_TYPE_PLAYER[i];
    for (int k = 1; k <= snake.length; ++k) {
        const body_cell& cell = snake.body[slot_before_head(snake, k)];
        set_tile(cell.x, cell.y, tile);
    }
}

void step(int i) {
    snake_type& snake = player[i];
    const int waited = snake.move_timer++;
    if (waited < snake.move_delay) {
        return;
    }
    if (character_available(i) != 0) {
        const int key = get_character(i);
        rand_num();
        apply_key(i, key);
    }
    aim(snake, snake.next_direction);
    if (is_obstacle(get_tile_type(snake.next_x, snake.next_y)) &&
        snake.next_direction != snake.direction) {
        snake.next_direction = snake.direction;
        aim(snake, snake.direction);
    }
    snake.direction = snake.next_direction;
    snake.move_timer = 0;

    const unsigned char ahead = get_tile_type(snake.next_x, snake.next_y);
    if (is_obstacle(ahead)) {
        if (snake.blocked_by == TILE_TYPE_EMPTY) {
            report_game_event(i, GameEventKind::snake_stopped, ahead);
        }
        snake.blocked_by = ahead;
    } else {
        snake.blocked_by = TILE_TYPE_EMPTY;
        snake.x = snake.next_x;
        snake.y = snake.next_y;
        snake.body[snake.head] = {snake.x, snake.y};
        ++snake.length;
        set_tile(snake.x, snake.y, TILE_TYPE_PLAYER[i]);
        snake.head = (snake.head + 1) % BODY_SLOTS;
        eat_pills(i);
    }
    for (int trim = 0; trim < TRIMS_PER_STEP; ++trim) {
        if (snake.length > snake.target_length) {
            const body_cell& tail = snake.body[slot_before_head(snake, snake.length)];
            set_tile(tail.x, tail.y, TILE_TYPE_EMPTY);
            --snake.length;
        }
    }
}

// F10, F5 and F6 waiting in the function-key queue end the game; every other key there is
// dropped. Each key taken stirs the generator.
void take_function_keys() {
    while (character_available(QUEUE_OTHER) != 0) {
        const int key = get_character(QUEUE_OTHER);
        rand_num();
        switch (key_action(QUEUE_OTHER, key)) {
            case KeyAction::to_title:
                game_ended = true;
                game_restart = 1;
                break;
            case KeyAction::level_down:
                game_ended = true;
                game_level = static_cast<unsigned char>(std::max(game_level - 1, FIRST_LEVEL));
                report_game_event(GAME_EVENT_NO_PLAYER, GameEventKind::level_changed, -1);
                break;
            case KeyAction::level_up:
                game_ended = true;
                game_level = static_cast<unsigned char>(std::min(game_level + 1, LAST_LEVEL));
                report_game_event(GAME_EVENT_NO_PLAYER, GameEventKind::level_changed, 1);
                break;
            default:  // the title screen's keys and every unbound key
                break;
        }
    }
}

// Energy, double-strength blink and, when due, one step of player i.
void update_player(int i) {
    update_energy(i);
    blink_double_strength(i);
    step(i);
}

}  // namespace

void draw_energy_bar(int i) {
    const int x = PLAYER_STATUS_X_OFFSET[i];
    const int energy = player[i].energy;
    set_tile(x, BAR_ROW, TILE_TYPE_BAR_LEFT);
    for (int k = 1; k <= BAR_SEGMENTS; ++k) {
        // Segment k fills only above 30 * k: energy 100 fills three segments, and exactly 90 fills
        // two.
        set_tile(x + k, BAR_ROW,
                 energy > BAR_ENERGY_PER_SEGMENT * k ? TILE_TYPE_BAR_FULL : TILE_TYPE_BAR_EMPTY);
    }
    set_tile(x + BAR_SEGMENTS + 1, BAR_ROW,
             energy == MAX_ENERGY ? TILE_TYPE_BAR_RIGHT_FULL : TILE_TYPE_BAR_RIGHT);
}

void start_game(int players) {
    setupLevel(player, game_level);
    for (int i = 0; i < players; ++i) {
        print_string(PLAYER_LABELS[i], PLAYER_STATUS_X_OFFSET[i], LABEL_ROW);
    }
    game_ended = false;
    game_restart = 0;
    report_game_event(GAME_EVENT_NO_PLAYER, GameEventKind::game_started, players);
}

// An end flag raised early does not cut the frame short: players, pills and bars are still
// processed. The bars come last so that they show the energy left by everything before them.
bool play_frame_rules(int players) {
    take_function_keys();
    for (int i = 0; i < players; ++i) {
        update_player(i);
    }
    update_pills();
    for (int i = 0; i < players; ++i) {
        draw_energy_bar(i);
    }
    return game_ended;
}
