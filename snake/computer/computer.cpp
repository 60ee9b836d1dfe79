// The computer opponent: regions, territory and pills judged on sets of cells kept a column to a
// machine word, and the heading each strength chooses from them.
#include "computer/computer.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/tiles.h"

namespace {

// A set of cells of the map: bit y of column x. The field's rows (5..58) fit in one word.
using Column = std::uint64_t;
struct Cells {
    Column col[MAP_WIDTH];
};
static_assert(MAP_HEIGHT <= 64);

constexpr Column row_bit(int y) {
    return Column{1} << y;
}

bool holds(const Cells& cells, int x, int y) {
    return (cells.col[x] & row_bit(y)) != 0;
}

void put(Cells& cells, int x, int y) {
    cells.col[x] |= row_bit(y);
}

void clear(Cells& cells) {
    std::memset(cells.col, 0, sizeof cells.col);
}

// The columns that a growing set may have reached: the ones beside them are the next to look at.
struct Span {
    int lo, hi;
};

// No cell at all: what a growing set is barred from when nothing bars it.
constexpr Cells NO_CELLS{};

// Makes cells the one cell (x, y); the span it stands in.
Span start_at(Cells& cells, int x, int y) {
    clear(cells);
    put(cells, x, y);
    return {x, x};
}

// One step outwards from cells, over the columns that span may reach (widened by one): for each
// column x, step(x, here, beside) with here the column as it was before the sweep and beside the
// cells next to those of cells as they were; step may rewrite cells.col[x] and returns a count,
// which the sweep adds up. Columns outside the field stay empty, so the field's border needs no
// test.
template <typename Step>
int sweep(Cells& cells, Span& span, Step step) {
    const int from = std::max(span.lo - 1, FIELD_LEFT);
    const int to = std::min(span.hi + 1, FIELD_RIGHT);
    Column left = cells.col[from - 1];
    Column here = cells.col[from];
    int count = 0;
    for (int x = from; x <= to; ++x) {
        const Column right = cells.col[x + 1];
        count += step(x, here, here << 1 | here >> 1 | left | right);
        left = here;
        here = right;
    }
    span = {from, to};
    return count;
}

// Adds to reach every cell of open beside one of its cells and not in barred; returns how many
// cells it added.
int grow(Cells& reach, Span& span, const Cells& open, const Cells& barred) {
    return sweep(reach, span, [&](int x, Column here, Column beside) {
        const Column fresh = beside & open.col[x] & ~barred.col[x] & ~here;
        reach.col[x] = here | fresh;
        return std::popcount(fresh);
    });
}

// The four headings' rows in the key table.
constexpr KeyAction HEADING_ACTIONS[HEADING_COUNT] = {KeyAction::up, KeyAction::down,
                                                      KeyAction::left, KeyAction::right};

// What a strength looks at.
struct StrengthRule {
    // How many cells a region is counted up to, and how many more for each cell of the snake's
    // target length: a region this large is as good as any.
    int region_cap;
    int region_cap_per_length;
    // Whether, shut in a region smaller than the cap, it looks for the way out that the cells
    // its own tail leaves open.
    bool timed_bodies;
    // Below this energy, the snake goes for H pills (and I pills, unless its double strength
    // lasts); 0 for never.
    int low_energy;
    // Up to which target length it goes for the pills that make it longer, a longer wall to
    // close the other in; 0 for not at all.
    int grows_to;
    // Over how many frames it weighs the cells it reaches before the other snake (0 for not at
    // all), and within how many cells of the other snake's head.
    int territory_frames;
    int territory_distance;
    // Within this many cells of the other snake's head, it weighs each of the other's replies.
    int reply_distance;
};

// Tuned in the tournament (bench/computer_tournament.cpp): easy looks at what is just ahead
// and at a close other snake's head; normal also finds its way out of a pocket by its tail, goes
// for H and I pills when its energy is low and for longer pills up to a middling length, and
// fights for territory when the other snake is near; hard grows longer still, fights for
// territory everywhere and, near the other snake, against each of its replies.
constexpr StrengthRule STRENGTH_RULES[COMPUTER_STRENGTH_COUNT] = {
    {60, 2, false, 0, 0, 24, 10, 0},
    {200, 3, true, MAX_ENERGY - 120, 30, 48, 20, 0},
    {200, 3, true, MAX_ENERGY - 120, 50, 64, MAP_WIDTH + MAP_HEIGHT, 16},
};

constexpr int FAR = 1 << 10;  // a number of steps no search reaches

// A cell that one of the snakes' bodies holds now and leaves after a number of its steps.
struct LeavingCell {
    int x, y;
    int after_steps;  // in steps of the snake that decides
    bool mine;        // the deciding snake's own body
};

// The game state as the computer sees it: the open cells, and when the cells of both bodies
// open up.
struct Board {
    Cells open;  // cells no wall and no snake holds now
    int me, other;
    LeavingCell leaving[2 * BODY_SLOTS];
    int leaving_count;
};

int slot_before_head(const snake_type& snake, int k) {
    return ((snake.head - k) % BODY_SLOTS + BODY_SLOTS) % BODY_SLOTS;
}

bool is_open(int x, int y) {
    return !is_obstacle(get_tile_type(x, y));
}

bool can_move(const snake_type& snake) {
    for (int h = 0; h < HEADING_COUNT; ++h) {
        if (h != HEADINGS[snake.direction].opposite &&
            is_open(snake.x + HEADINGS[h].dx, snake.y + HEADINGS[h].dy)) {
            return true;
        }
    }
    return false;
}

// Adds the cells of snake's body, tail first, that leave as it moves: none while it is shut in.
// Its steps are counted in steps of a snake that moves every per_step frames.
void note_leaving_cells(Board& board, const snake_type& snake, int per_step, bool mine) {
    if (snake.length <= 0 || !can_move(snake)) {
        return;
    }
    const int growing = std::max(snake.target_length - snake.length, 0);
    for (int j = 0; j < snake.length; ++j) {
        const body_cell& cell = snake.body[slot_before_head(snake, snake.length - j)];
        const int own_steps = growing + j + 1;
        const int steps =
            (own_steps * std::max<int>(snake.move_delay, 1) + per_step - 1) / per_step;
        board.leaving[board.leaving_count++] = {cell.x, cell.y, steps, mine};
    }
}

void read_board(Board& board, int me) {
    // Which tile numbers stop a snake, asked once per tile rather than once per cell.
    constexpr int TILE_NUMBERS = 256;
    bool stops[TILE_NUMBERS];
    for (int tile = 0; tile < TILE_NUMBERS; ++tile) {
        stops[tile] = is_obstacle(tile);
    }
    clear(board.open);
    for (int x = FIELD_LEFT; x <= FIELD_RIGHT; ++x) {
        Column column = 0;
        for (int y = FIELD_TOP; y <= FIELD_BOTTOM; ++y) {
            column |= stops[get_tile_type(x, y)] ? 0 : row_bit(y);
        }
        board.open.col[x] = column;
    }
    board.me = me;
    board.other = 1 - me;
    board.leaving_count = 0;
    const int per_step = std::max<int>(player[me].move_delay, 1);
    note_leaving_cells(board, player[me], per_step, true);
    note_leaving_cells(board, player[1 - me], per_step, false);
    std::sort(
        board.leaving, board.leaving + board.leaving_count,
        [](const LeavingCell& a, const LeavingCell& b) { return a.after_steps < b.after_steps; });
}

// How many cells a snake whose head enters (x, y) can reach as the cells are now, counted up
// to cap.
int region_size(const Board& board, int x, int y, int cap) {
    Cells reach;
    Span span = start_at(reach, x, y);
    int size = 1;
    while (size < cap) {
        const int added = grow(reach, span, board.open, NO_CELLS);
        if (added == 0) {
            break;
        }
        size += added;
    }
    return std::min(size, cap);
}

// Moves a front of cells one step: to the cells of open beside it and not yet visited, which
// it adds to visited; returns how many there are.
int advance(Cells& front, Cells& visited, Span& span, const Cells& open) {
    return sweep(front, span, [&](int x, Column, Column beside) {
        const Column next = beside & open.col[x] & ~visited.col[x];
        visited.col[x] |= next;
        front.col[x] = next;
        return std::popcount(next);
    });
}

// The fewest steps after which a snake whose head enters (x, y) can be beside a cell that its own
// body has left, by a way over cells that are free when the head gets to them; FAR for none.
// A snake that can follow its tail is never shut in for good.
int steps_to_own_tail(const Board& board, int x, int y) {
    Cells open = board.open;
    Cells left_by_me;
    clear(left_by_me);
    Cells front;
    Span span = start_at(front, x, y);
    Cells visited = front;
    int next_leaving = 0;
    for (int steps = 1;; ++steps) {
        while (next_leaving < board.leaving_count &&
               board.leaving[next_leaving].after_steps < steps) {
            const LeavingCell& cell = board.leaving[next_leaving];
            put(open, cell.x, cell.y);
            if (cell.mine) {
                put(left_by_me, cell.x, cell.y);
            }
            ++next_leaving;
        }
        const int added = advance(front, visited, span, open);
        for (int c = span.lo; c <= span.hi; ++c) {
            if ((front.col[c] & left_by_me.col[c]) != 0) {
                return steps;
            }
        }
        if (added == 0) {
            return FAR;
        }
    }
}

struct Candidate {
    int heading;
    int x, y;
    int region;
    int score;
};

// The steps from each candidate's cell to the cell (x, y) over open cells, FAR for those not
// reached before the nearest one is, or not within limit steps.
void distances_to(const Board& board, int x, int y, Candidate* candidates, int count, int* distance,
                  int limit) {
    Cells reach;
    Span span = start_at(reach, x, y);
    for (int k = 0; k < count; ++k) {
        distance[k] = FAR;
    }
    Cells open = board.open;
    for (int k = 0; k < count; ++k) {
        put(open, candidates[k].x, candidates[k].y);
    }
    for (int steps = 0; steps <= limit; ++steps) {
        bool found = false;
        for (int k = 0; k < count; ++k) {
            if (holds(reach, candidates[k].x, candidates[k].y)) {
                distance[k] = steps;
                found = true;
            }
        }
        if (found || grow(reach, span, open, NO_CELLS) == 0) {
            return;
        }
    }
}

// Whether a strength goes for a pill of type: an H pill when energy is low, an I pill when it is
// low and no double strength lasts, a longer pill for a strength that grows.
bool wants_pill(const StrengthRule& rule, const snake_type& snake, int type) {
    const bool low = snake.energy < rule.low_energy;
    return (low && type == PILL_HEALTH) ||
           (low && type == PILL_DOUBLE_STRENGTH && snake.double_strength <= 0) ||
           (is_longer_pill(type) && snake.target_length < rule.grows_to);
}

// The index of the candidate nearest to a pill the strength goes for and reaches before the
// pill runs out, or -1 for none.
int nearest_pill_candidate(const Board& board, const StrengthRule& rule, Candidate* candidates,
                           int count) {
    const snake_type& snake = player[board.me];
    int best = -1;
    int best_distance = FAR;
    for (int p = 0; p < pill_num; ++p) {
        const pill_type& pill_here = pill[p];
        if (!wants_pill(rule, snake, pill_here.type)) {
            continue;
        }
        const int reachable_steps = pill_here.life / std::max<int>(snake.move_delay, 1);
        int distance[HEADING_COUNT];
        distances_to(board, pill_here.x, pill_here.y, candidates, count, distance,
                     std::min(reachable_steps, MAP_WIDTH + MAP_HEIGHT));
        for (int k = 0; k < count; ++k) {
            if (distance[k] < best_distance) {
                best_distance = distance[k];
                best = k;
            }
        }
    }
    return best;
}

// The cells each snake reaches first, as both spread from their heads' next cells (mine at
// mine_x, mine_y; the other's at other_x, other_y) for frames frames at their own paces: mine
// less the other's. Each start cell is in its own set, so the other never enters it.
int territory(const Board& board, int mine_x, int mine_y, int other_x, int other_y, int frames) {
    const snake_type& me = player[board.me];
    const snake_type& other = player[board.other];
    const int my_delay = std::max<int>(me.move_delay, 1);
    const int other_delay = std::max<int>(other.move_delay, 1);
    Cells open = board.open;
    Cells mine;
    Cells theirs;
    Span my_span = start_at(mine, mine_x, mine_y);
    Span their_span = start_at(theirs, other_x, other_y);
    int my_count = 1;
    int their_count = 1;
    int next_leaving = 0;
    // Player 1's snake steps first in a frame, so it takes a cell both reach in the same one.
    const bool me_first = board.me == 0;
    for (int frame = 1; frame <= frames; ++frame) {
        const int my_steps = frame / my_delay;
        while (next_leaving < board.leaving_count &&
               board.leaving[next_leaving].after_steps <= my_steps) {
            put(open, board.leaving[next_leaving].x, board.leaving[next_leaving].y);
            ++next_leaving;
        }
        const bool i_grow = frame % my_delay == 0;
        const bool they_grow = frame % other_delay == 0;
        if (me_first) {
            my_count += i_grow ? grow(mine, my_span, open, theirs) : 0;
            their_count += they_grow ? grow(theirs, their_span, open, mine) : 0;
        } else {
            their_count += they_grow ? grow(theirs, their_span, open, mine) : 0;
            my_count += i_grow ? grow(mine, my_span, open, theirs) : 0;
        }
    }
    return my_count - their_count;
}

// The cells beside (x, y) that a snake heading in direction could step into next.
int next_cells(const Board& board, int x, int y, int direction, Candidate* out) {
    int count = 0;
    for (int h = 0; h < HEADING_COUNT; ++h) {
        if (h == HEADINGS[direction].opposite) {
            continue;
        }
        const int nx = x + HEADINGS[h].dx;
        const int ny = y + HEADINGS[h].dy;
        if (holds(board.open, nx, ny)) {
            out[count++] = {h, nx, ny, 0, 0};
        }
    }
    return count;
}

// Scores each candidate by the territory it keeps: against each reply of the other snake and
// the worst of them counted when the heads are near, against the other's head when they are not.
void score_territory(const Board& board, const StrengthRule& rule, Candidate* candidates,
                     int count) {
    const snake_type& me = player[board.me];
    const snake_type& other = player[board.other];
    Candidate replies[HEADING_COUNT];
    const bool near = std::abs(me.x - other.x) + std::abs(me.y - other.y) <= rule.reply_distance;
    const int reply_count =
        near ? next_cells(board, other.x, other.y, other.direction, replies) : 0;
    for (int k = 0; k < count; ++k) {
        if (reply_count == 0) {
            candidates[k].score = territory(board, candidates[k].x, candidates[k].y, other.x,
                                            other.y, rule.territory_frames);
            continue;
        }
        int worst = FAR;
        for (int r = 0; r < reply_count; ++r) {
            if (replies[r].x == candidates[k].x && replies[r].y == candidates[k].y) {
                continue;
            }
            worst = std::min(worst, territory(board, candidates[k].x, candidates[k].y, replies[r].x,
                                              replies[r].y, rule.territory_frames));
        }
        candidates[k].score = worst == FAR ? 0 : worst;
    }
}

// How far around a cell open_cells_around looks, and what going straight on counts beside it.
constexpr int AROUND = 3;
constexpr int STRAIGHT_ON_BONUS = 2;

// The open cells in the square of AROUND cells each way around (x, y).
int open_cells_around(const Board& board, int x, int y) {
    const Column rows = ((row_bit(2 * AROUND + 1) - 1) << (y - AROUND)) & ~(row_bit(FIELD_TOP) - 1);
    int open = 0;
    for (int c = std::max(x - AROUND, FIELD_LEFT); c <= std::min(x + AROUND, FIELD_RIGHT); ++c) {
        open += std::popcount(board.open.col[c] & rows);
    }
    return open;
}

}  // namespace

bool computer_strength_from_name(const char* name, ComputerStrength* strength) {
    for (int s = 0; s < COMPUTER_STRENGTH_COUNT; ++s) {
        if (std::strcmp(name, COMPUTER_STRENGTH_NAMES[s]) == 0) {
            *strength = static_cast<ComputerStrength>(s);
            return true;
        }
    }
    return false;
}

const char* computer_strength_name(ComputerStrength strength) {
    return COMPUTER_STRENGTH_NAMES[static_cast<int>(strength)];
}

int computer_heading(int i, ComputerStrength strength) {
    const StrengthRule& rule = STRENGTH_RULES[static_cast<int>(strength)];
    const snake_type& snake = player[i];
    Board board;
    read_board(board, i);
    Candidate candidates[HEADING_COUNT];
    int count = next_cells(board, snake.x, snake.y, snake.direction, candidates);
    if (count == 0) {
        return COMPUTER_NO_HEADING;
    }
    // Only the moves into the largest region stay, as the cells are now. In a region smaller
    // than the cap, a strength that times the bodies looks for the way out instead: the move
    // after which its head soonest comes beside a cell its own body has left.
    const int cap = rule.region_cap + rule.region_cap_per_length * snake.target_length;
    int best_region = 0;
    for (int k = 0; k < count; ++k) {
        candidates[k].region = region_size(board, candidates[k].x, candidates[k].y, cap);
        best_region = std::max(best_region, candidates[k].region);
    }
    if (best_region < cap && rule.timed_bodies) {
        int best = 0;
        for (int k = 0; k < count; ++k) {
            const int escape = steps_to_own_tail(board, candidates[k].x, candidates[k].y);
            // Sooner out first, then the larger region.
            candidates[k].score =
                (escape == FAR ? 0 : (FAR - escape) * MAP_CELLS) + candidates[k].region;
            if (candidates[k].score > candidates[best].score) {
                best = k;
            }
        }
        return candidates[best].heading;
    }
    int kept = 0;
    for (int k = 0; k < count; ++k) {
        if (candidates[k].region == best_region) {
            candidates[kept++] = candidates[k];
        }
    }
    count = kept;
    if (count == 1) {
        return candidates[0].heading;
    }
    // Near the other snake, a strength that weighs territory fights for it first; elsewhere the
    // pills it wants come first.
    const snake_type& other = player[1 - i];
    const int apart = std::abs(snake.x - other.x) + std::abs(snake.y - other.y);
    const bool fights = rule.territory_frames > 0 && apart <= rule.territory_distance;
    if (!fights || apart > rule.reply_distance) {
        const int pill_choice = nearest_pill_candidate(board, rule, candidates, count);
        if (pill_choice >= 0) {
            return candidates[pill_choice].heading;
        }
    }
    int best = -1;
    if (fights) {
        score_territory(board, rule, candidates, count);
        best = 0;
        for (int k = 1; k < count; ++k) {
            if (candidates[k].score > candidates[best].score) {
                best = k;
            }
        }
    }
    // Of the moves scored best, the one with the most open cells around it, so that the snake
    // stays away from walls and coils rather than spiralling in along them; straight on counts a
    // little more, so that it does not weave.
    int chosen = 0;
    int chosen_open = -1;
    for (int k = 0; k < count; ++k) {
        if (best >= 0 && candidates[k].score != candidates[best].score) {
            continue;
        }
        const int open = open_cells_around(board, candidates[k].x, candidates[k].y) +
                         (candidates[k].heading == snake.direction ? STRAIGHT_ON_BONUS : 0);
        if (open > chosen_open) {
            chosen = k;
            chosen_open = open;
        }
    }
    return candidates[chosen].heading;
}

int computer_key(int i, ComputerStrength strength) {
    const snake_type& snake = player[i];
    if (snake.move_timer < snake.move_delay || character_available(i) != 0) {
        return KEY_UNKNOWN;
    }
    const int heading = computer_heading(i, strength);
    if (heading == COMPUTER_NO_HEADING || heading == snake.direction) {
        return KEY_UNKNOWN;
    }
    return game_key_for_action(i, HEADING_ACTIONS[heading]);
}
