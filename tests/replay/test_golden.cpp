// The golden recordings: each replays headless to the digests it gave when it was recorded, and
// the recording tool still makes each of them byte for byte. When the rules change on purpose,
// scripts/rerecord-digests writes the new digests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "replay_support.h"

namespace {

std::string golden_path(const std::string& name, const char* extension) {
    return std::string(GOLDEN_DIR) + "/" + name + extension;
}

std::string scratch_path(const std::string& name, const char* extension) {
    return ::testing::TempDir() + name + "_" + std::to_string(getpid()) + extension;
}

// The records of the current format, each made by record_golden from the scenario of its name.
constexpr const char* TOOL_RECORDS[] = {"one_player_levels", "two_player_keys",
                                        "energy_lost_level0", "f10_title"};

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

}  // namespace
