// The computer opponent: the heading key a computer-steered snake presses in a call, decided from
// the game state the rules read, at three strengths.
#pragma once

#include <cstdint>

// How far ahead the computer looks. Each strength keeps to the largest region of free cells it
// can reach. easy counts it only a little way ahead, and near the other snake weighs the cells it
// reaches first; normal counts further, finds the way out of a pocket by following its own tail,
// goes for H and I pills when its energy is low and for longer pills (a longer body closes the
// other snake in), and weighs the cells it reaches before the other snake does when that one is
// near; hard grows longer still, weighs those cells everywhere, and near the other snake against
// each of its possible replies (a short search over both snakes' next moves).
enum class ComputerStrength : std::uint8_t { easy, normal, hard };
inline constexpr int COMPUTER_STRENGTH_COUNT = 3;

// The strengths' names, as the command line and the screens write them.
inline constexpr const char* COMPUTER_STRENGTH_NAMES[COMPUTER_STRENGTH_COUNT] = {"easy", "normal",
                                                                                 "hard"};

// The strength called name (exactly one of COMPUTER_STRENGTH_NAMES) into *strength; false, with
// *strength untouched, for any other text.
bool computer_strength_from_name(const char* name, ComputerStrength* strength);

// The name of strength.
const char* computer_strength_name(ComputerStrength strength);

// Value of computer_heading when the snake would keep no particular heading: every cell beside
// its head is taken.
inline constexpr int COMPUTER_NO_HEADING = -1;

// The heading (HEADING_UP .. HEADING_RIGHT) that player i's computer wants its snake to take at
// its next step, judged from the tile map (get_tile_type), both snake records and the pill list;
// its present direction when it goes straight on, COMPUTER_NO_HEADING when it is shut in. Reads
// the game state only: the same state gives the same heading.
int computer_heading(int i, ComputerStrength strength);

// The game key that player i's computer presses in this call, or KEY_UNKNOWN for none: it decides
// only in a call whose frame steps its snake and while its key queue is empty, and presses the
// key of the heading row (by the key table in force) of a heading that differs from the snake's
// present one. The caller takes the key in as any key source does.
int computer_key(int i, ComputerStrength strength);
