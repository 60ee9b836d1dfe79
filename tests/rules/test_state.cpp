// Tests of the game's state list: the digest takes exactly its marked entries, and the reset,
// save and restore put every entry back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/pills.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tiles.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

int no_call(unsigned long /*call*/) {
    return RUN_GOES_ON;
}
void no_game_end() {}
constexpr flow_ops OTHER_FLOW_OBSERVER = {nullptr, no_game_end};
constexpr key_ops OTHER_KEYS = {no_call, nullptr, nullptr, false};

TEST(GameState, ResetPutsEveryEntryBackToItsProgramStartValue) {
    reset_game_state();
    const std::uint64_t start_digest = game_state_digest();
    // Every byte of every entry of the list changed, and the program's wiring.
    const int count = game_state_entry_count();
    ASSERT_GT(count, 0);
    std::vector<std::vector<unsigned char>> start(count);
    for (int k = 0; k < count; ++k) {
        const GameStateEntry entry = game_state_entry(k);
        ASSERT_NE(entry.address, nullptr) << "entry " << k;
        auto* bytes = static_cast<unsigned char*>(entry.address);
        start[k].assign(bytes, bytes + entry.bytes);
        for (std::size_t b = 0; b < entry.bytes; ++b) {
            bytes[b] = static_cast<unsigned char>(~bytes[b]);
        }
    }
    key_source = &OTHER_KEYS;
    key_observer = &OTHER_KEYS;
    flow_observer = &OTHER_FLOW_OBSERVER;
    reset_game_state();

    for (int k = 0; k < count; ++k) {
        const GameStateEntry entry = game_state_entry(k);
        const auto* bytes = static_cast<const unsigned char*>(entry.address);
        EXPECT_TRUE(std::equal(bytes, bytes + entry.bytes, start[k].begin(), start[k].end()))
            << "entry " << k << " of the state list (" << entry.bytes << " bytes)";
    }
    EXPECT_EQ(game_state_digest(), start_digest);
    EXPECT_EQ(count_tiles(0), MAP_CELLS);
    EXPECT_EQ(next_rand, RAND_START);
    EXPECT_EQ(process_event_calls, 0U);
    EXPECT_EQ(key_source, &live_keys);
    EXPECT_EQ(key_observer, nullptr);
    EXPECT_EQ(flow_observer, nullptr);
}

TEST(GameState, RestorePutsBackTheSavedState) {
    start_test_game(2, 3, {{2, KEY_LEFT}, {4, KEY_F6}});
    run_frames(2, 30);
    queue_key(KEY_W);
    save_game_state();
    const std::uint64_t saved_digest = game_state_digest();
    const snake_type saved_player = player[1];

    run_frames(2, 40);
    ASSERT_NE(game_state_digest(), saved_digest) << "the frames after the save changed nothing";
    restore_game_state();

    EXPECT_EQ(game_state_digest(), saved_digest);
    EXPECT_EQ(player[1].head, saved_player.head);
    EXPECT_EQ(player[1].move_timer, saved_player.move_timer);
    EXPECT_EQ(game_level, 4) << "F6 of frame 4";
    ASSERT_EQ(character_available(QUEUE_PLAYER_2), 1);
    EXPECT_EQ(get_character(QUEUE_PLAYER_2), KEY_W);
}

// The ring of saves a network game rolls back to: each slot keeps its own state, its digest is
// the one the state had, and taking it leaves the present state alone.
TEST(GameState, EachSlotOfTheRingKeepsItsOwnState) {
    start_test_game(2, 3, {{2, KEY_LEFT}, {5, KEY_W}});
    std::uint64_t digests[GAME_STATE_SLOTS];
    for (int slot = 0; slot < GAME_STATE_SLOTS; ++slot) {
        save_game_state_to(slot);
        digests[slot] = game_state_digest();
        run_frames(2, 3);
    }
    const std::uint64_t present = game_state_digest();
    for (int slot = GAME_STATE_SLOTS - 1; slot >= 0; --slot) {
        EXPECT_EQ(saved_game_state_digest(slot), digests[slot]) << "slot " << slot;
        EXPECT_EQ(game_state_digest(), present) << "slot " << slot;
    }
    ASSERT_NE(digests[0], digests[GAME_STATE_SLOTS - 1]) << "the frames changed nothing";
    restore_game_state_from(1);
    EXPECT_EQ(game_state_digest(), digests[1]);
    // Running the same frames again from a restored slot reaches the same next slot.
    run_frames(2, 3);
    EXPECT_EQ(game_state_digest(), digests[2]);
}

// The key source and observer and the flow's observer are wiring: neither the digest, the save
// and restore nor the reset of the state touch them; the wiring has a reset of its own.
TEST(GameState, TheProgramsWiringIsNoPartOfIt) {
    reset_game_state();
    const std::uint64_t digest = game_state_digest();
    save_game_state();
    key_source = &OTHER_KEYS;
    key_observer = &OTHER_KEYS;
    flow_observer = &OTHER_FLOW_OBSERVER;
    EXPECT_EQ(game_state_digest(), digest);
    restore_game_state();
    restore_start_state();
    EXPECT_EQ(key_source, &OTHER_KEYS);
    EXPECT_EQ(key_observer, &OTHER_KEYS);
    EXPECT_EQ(flow_observer, &OTHER_FLOW_OBSERVER);
    reset_program_wiring();
    EXPECT_EQ(key_source, &live_keys);
    EXPECT_EQ(key_observer, nullptr);
    EXPECT_EQ(flow_observer, nullptr);
}

// One change to the state, and whether the digest must show it.
struct DigestCase {
    const char* name;
    void (*change)();
    bool shows;
};

const DigestCase DIGEST_CASES[] = {
    {"PictureCell", [] { background_tile_map[5] = 9; }, true},
    {"FieldCell", [] { arena[MAP_CELLS - 1] = 9; }, true},
    {"RecordField", [] { player[1].move_timer = 2; }, true},
    {"LastBodyCell", [] { player[0].body[BODY_SLOTS - 1].x = 2; }, true},
    {"LivePill", [] { pill[pill_num - 1].life = 7; }, true},
    {"PillCount", [] { --pill_num; }, true},
    {"Generator", [] { rand_num(); }, true},
    {"DeadPillSlot", [] { pill[PILL_SLOTS - 1].life = 7; }, false},
    {"KeyQueue", [] { queue_key(KEY_UP); }, false},
    {"LevelAndRestartFlags", [] { game_level = 7, game_restart = 1; }, false},
    {"EndFlag", [] { game_ended = true; }, false},
    {"CallCount", [] { ++process_event_calls; }, false},
};

class Digest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Digest, ShowsExactlyTheMarkedEntries) {
    const DigestCase& c = GetParam();
    reset_game_state();
    setupLevel(player, 2);
    pill_num = 2;
    pill[0] = {10, 10, PILL_LONGER, 500};
    pill[1] = {20, 20, PILL_HEALTH, 400};
    const std::uint64_t before = game_state_digest();
    c.change();
    EXPECT_EQ(game_state_digest() != before, c.shows);
}

INSTANTIATE_TEST_SUITE_P(StateList, Digest, ::testing::ValuesIn(DIGEST_CASES), case_names::by_name);

}  // namespace
