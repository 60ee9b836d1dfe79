// The golden recordings: each replays headless to the digests it gave when it was recorded.
// When the rules change on purpose, scripts/rerecord-digests writes the new digests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "replay_support.h"

namespace {

class GoldenRecording : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenRecording, ReplaysToItsDigests) {
    const std::string base = std::string(GOLDEN_DIR) + "/" + GetParam();
    const std::string expected = read_file(base + ".digests");
    ASSERT_FALSE(expected.empty()) << base << ".digests is missing";
    const std::string digests =
        ::testing::TempDir() + GetParam() + "_" + std::to_string(getpid()) + ".digests";

    EXPECT_EXIT(replay_writing_digests((base + ".record").c_str(), digests.c_str()),
                ::testing::ExitedWithCode(1), "");

    EXPECT_EQ(read_file(digests), expected)
        << "the game no longer plays this record as it did; if the rules changed on purpose, "
           "run scripts/rerecord-digests";
    std::remove(digests.c_str());
}

INSTANTIATE_TEST_SUITE_P(Records, GoldenRecording,
                         ::testing::Values("one_player_levels", "two_player_keys",
                                           "energy_lost_level0", "f10_title"));

}  // namespace
