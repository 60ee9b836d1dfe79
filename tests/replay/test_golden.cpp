// The golden recordings: each replays headless to the digests it gave when it was recorded, and
// the recording tool still makes each of them byte for byte. When the rules change on purpose,
// scripts/rerecord-digests writes the new digests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "flow/graphics.h"
#include "replay_support.h"
#include "rules/game_events.h"
#include "rules/key_codes.h"
#include "rules/pills.h"
#include "rules/rules.h"

namespace {

std::string golden_path(const std::string& name, const char* extension) {
    return std::string(GOLDEN_DIR) + "/" + name + extension;
}

std::string scratch_path(const std::string& name, const char* extension) {
    return ::testing::TempDir() + name + "_" + std::to_string(getpid()) + extension;
}

// The records of the current format, each made by record_golden from the scenario of its name.
constexpr const char* TOOL_RECORDS[] = {"one_player_levels", "two_player_keys",
                                        "energy_lost_level0", "f10_title",
                                        "two_players_levels_5_to_9"};

class GoldenRecording : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRecording, ReplaysToItsDigests) {
    const std::string expected = read_file(golden_path(GetParam(), ".digests"));
    ASSERT_FALSE(expected.empty()) << GetParam() << ".digests is missing";
    const std::string digests = scratch_path(GetParam(), ".digests");

    EXPECT_EXIT(replay_writing_digests(golden_path(GetParam(), ".record").c_str(), digests.c_str()),
                ::testing::ExitedWithCode(1), "");

    EXPECT_EQ(read_file(digests), expected)
        << "the game no longer plays this record as it did; if the rules changed on purpose, "
           "run scripts/rerecord-digests";
    std::remove(digests.c_str());
}

INSTANTIATE_TEST_SUITE_P(Records, GoldenRecording, ::testing::ValuesIn(TOOL_RECORDS));
// A record of format version 1, kept to show that such records still play (unchecked).
INSTANTIATE_TEST_SUITE_P(Version1, GoldenRecording, ::testing::Values("f10_title_v1"));

class RecordingTool : public ::testing::TestWithParam<const char*> {};

TEST_P(RecordingTool, MakesTheCommittedRecordByteForByte) {
    const std::string made = scratch_path(GetParam(), ".record");
    const ProgramRun run =
        run_child({.argv = {RECORD_GOLDEN_PROGRAM, GetParam(), made}}, std::chrono::seconds{60});
    ASSERT_EQ(run.code(), 1) << "record_golden did not end at its window close: " << run.err;

    EXPECT_EQ(read_file(made), read_file(golden_path(GetParam(), ".record")))
        << "record_golden no longer makes the committed record; if the rules or the scenario "
           "changed on purpose, record it again";
    std::remove(made.c_str());
}

INSTANTIATE_TEST_SUITE_P(Records, RecordingTool, ::testing::ValuesIn(TOOL_RECORDS));

// What the golden records play, taken by an observer of the flow during a replay: a line
// "game LEVEL PLAYERS" for each game begun, "pill PLAYER TYPE" for each pill eaten.
std::FILE* coverage_out = nullptr;

void note_coverage(const GameEventList& events) {
    for (int k = 0; k < events.count; ++k) {
        const GameEvent& e = events.events[k];
        if (e.kind == GameEventKind::game_started) {
            std::fprintf(coverage_out, "game %d %d\n", game_level, e.detail);
        } else if (e.kind == GameEventKind::pill_eaten) {
            std::fprintf(coverage_out, "pill %d %d\n", e.player, e.detail);
        }
    }
    std::fflush(coverage_out);
}

constexpr flow_ops COVERAGE_OBSERVER = {note_coverage, nullptr};

// The six extras: each player's double strength, longer and shorter keys.
constexpr int EXTRA_KEYS[] = {KEY_KP9, KEY_KP_PLUS, KEY_KP_MINUS, KEY_1, KEY_2, KEY_3};
constexpr int LEVELS = 10;

// The kind of a pill type: types 6 and 7 are further longer pills.
int pill_kind(int type) {
    return type >= PILL_SURPRISE + 1 ? PILL_LONGER : type;
}

TEST(GoldenRecords, CoverEveryLevelBothPlayersExtrasAndEveryPillKind) {
    std::set<int> levels;  // begun in a game of either player count
    std::set<int> two_player_levels;
    std::set<std::pair<int, int>> pills;  // (player, kind) eaten
    std::set<int> extras;
    for (const char* name : TOOL_RECORDS) {
        const std::string record = golden_path(name, ".record");
        const std::string seen = scratch_path(name, ".coverage");
        EXPECT_EXIT(
            {
                coverage_out = std::fopen(seen.c_str(), "w");
                flow_observer = &COVERAGE_OBSERVER;
                std::exit(run_program({"--replay", record, "--fast"}));
            },
            ::testing::ExitedWithCode(1), "");
        std::istringstream lines(read_file(seen));
        for (std::string word; lines >> word;) {
            int a = 0, b = 0;
            lines >> a >> b;
            if (word == "game") {
                levels.insert(a);
                if (b == 2) {
                    two_player_levels.insert(a);
                }
            } else if (word == "pill") {
                pills.insert({a, pill_kind(b)});
            }
        }
        std::remove(seen.c_str());
        std::istringstream keys(read_file(record));
        for (std::string line; std::getline(keys, line);) {
            std::istringstream fields(line);
            std::string word;
            unsigned long call = 0;
            int code = 0;
            if (fields >> word >> call >> code && word == "key") {
                extras.insert(code);
            }
        }
    }
    for (int level = 0; level < LEVELS; ++level) {
        EXPECT_TRUE(levels.contains(level)) << "no game on level " << level;
    }
    EXPECT_GE(two_player_levels.size(), 2u) << "two players play too few levels";
    for (const int key : EXTRA_KEYS) {
        EXPECT_TRUE(extras.contains(key)) << "no extra key " << key;
    }
    for (int kind = PILL_LONGER; kind <= PILL_SURPRISE; ++kind) {
        EXPECT_TRUE(pills.contains({0, kind}) || pills.contains({1, kind}))
            << "no pill of type " << kind << " eaten";
    }
    for (const int who : {0, 1}) {
        EXPECT_TRUE(std::any_of(pills.begin(), pills.end(),
                                [&](const auto& eaten) { return eaten.first == who; }))
            << "player " << who + 1 << " ate no pill";
    }
}

}  // namespace
