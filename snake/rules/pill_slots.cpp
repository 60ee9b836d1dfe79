// The pills on the map.
#include "rules/pill_slots.h"

pill_type pill[PILL_SLOTS];
std::int32_t pill_num = 0;

const std::int32_t pill_font_map[PILL_TYPE_COUNT] = {21, 28, 15, 18, 17, 43, 21, 21};
