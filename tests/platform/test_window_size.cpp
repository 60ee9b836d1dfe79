// Tests of how many times the window is enlarged: the automatic choice for a desktop's size and
// the order of --scale, the user's own setting and that choice.
#include <gtest/gtest.h>

#include <string>

#include "platform/window.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

struct DesktopCase {
    const char* name;
    int width, height;
    int factor;
};

class AutomaticScale : public ::testing::TestWithParam<DesktopCase> {};

TEST_P(AutomaticScale, IsTheLargestFactorUpToTwoThatFitsNineTenths) {
    EXPECT_EQ(automatic_scale(GetParam().width, GetParam().height), GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, AutomaticScale,
    ::testing::Values(
        DesktopCase{"Unknown", 0, 0, 1}, DesktopCase{"Tiny", 320, 200, 1},
        DesktopCase{"Xga1024x768", 1024, 768, 1}, DesktopCase{"Sxga1280x1024", 1280, 1024, 1},
        DesktopCase{"Uxga1600x1200", 1600, 1200, 2}, DesktopCase{"FullHd1920x1080", 1920, 1080, 2},
        DesktopCase{"Qhd2560x1440", 2560, 1440, 2}, DesktopCase{"Uhd3840x2160", 3840, 2160, 2},
        // Nine tenths of 1423 x 1067 is the smallest that holds 1280 x 960.
        DesktopCase{"OnePixelTooNarrow", 1422, 1200, 1},
        DesktopCase{"JustWideEnough", 1423, 1200, 2}, DesktopCase{"OnePixelTooLow", 1600, 1066, 1},
        DesktopCase{"JustHighEnough", 1600, 1067, 2}, DesktopCase{"WideButLow", 3840, 1000, 1}),
    case_names::by_name);

class LargestFittingScale : public ::testing::TestWithParam<DesktopCase> {};

// --scale max: the automatic choice's rule without its cap of 2, up to MAX_SCALE.
TEST_P(LargestFittingScale, IsTheLargestFactorUpToEightThatFitsNineTenths) {
    EXPECT_EQ(chosen_scale(LARGEST_FITTING_SCALE, nullptr, GetParam().width, GetParam().height),
              GetParam().factor);
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, LargestFittingScale,
    ::testing::Values(DesktopCase{"Unknown", 0, 0, 1}, DesktopCase{"Xga1024x768", 1024, 768, 1},
                      DesktopCase{"FullHd1920x1080", 1920, 1080, 2},
                      DesktopCase{"Qxga2400x1800", 2400, 1800, 3},
                      DesktopCase{"Uhd3840x2160", 3840, 2160, 4},
                      // Nine tenths of 2134 x 1600 is the smallest that holds 1920 x 1440.
                      DesktopCase{"OnePixelTooNarrowForThree", 2133, 1800, 2},
                      DesktopCase{"JustWideEnoughForThree", 2134, 1800, 3},
                      DesktopCase{"OnePixelTooLowForThree", 2400, 1599, 2},
                      DesktopCase{"Uhd8K7680x4320", 7680, 4320, 8},
                      DesktopCase{"LargerThanEight", 20000, 20000, 8}),
    case_names::by_name);

struct PrecedenceCase {
    const char* name;
    int requested;
    const char* user_scaling;
    int factor;  // 0: the user's setting stands
};

class ScalePrecedence : public ::testing::TestWithParam<PrecedenceCase> {};

// On a 1600x1200 desktop, where the automatic choice is 2.
TEST_P(ScalePrecedence, OptionThenTheUsersSettingThenTheDesktop) {
    const PrecedenceCase& c = GetParam();
    EXPECT_EQ(chosen_scale(c.requested, c.user_scaling, 1600, 1200), c.factor);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ScalePrecedence,
    ::testing::Values(PrecedenceCase{"NothingSet", 0, nullptr, 2},
                      PrecedenceCase{"EmptyUserSettingCountsAsUnset", 0, "", 2},
                      PrecedenceCase{"UserSettingStands", 0, "3", 0},
                      PrecedenceCase{"OptionBeatsTheUserSetting", 1, "3", 1},
                      PrecedenceCase{"OptionBeatsTheDesktop", 5, nullptr, 5},
                      PrecedenceCase{"MaxBeatsTheUserSetting", LARGEST_FITTING_SCALE, "1", 2}),
    case_names::by_name);

struct OversizedCase {
    const char* name;
    int factor;
    int width, height;
    const char* warning;  // nullptr: none
};

class OversizedScale : public ::testing::TestWithParam<OversizedCase> {};

// The warning names the window, the desktop and the factor --scale max would choose.
TEST_P(OversizedScale, IsSaidWithTheFactorThatFits) {
    const OversizedCase& c = GetParam();
    char out[200] = "untouched";
    const bool said = describe_oversized_scale(c.factor, c.width, c.height, out, sizeof out);
    EXPECT_EQ(said, c.warning != nullptr);
    EXPECT_STREQ(out, c.warning != nullptr ? c.warning : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, OversizedScale,
    ::testing::Values(
        OversizedCase{"ThreeOnFullHd", 3, 1920, 1080,
                      "snake: --scale 3: a 1920x1440 window is larger than the 1920x1080 desktop; "
                      "the largest that fits is --scale 2 (what --scale max chooses); the window "
                      "opens as asked"},
        OversizedCase{"EightOnUhd", 8, 3840, 2160,
                      "snake: --scale 8: a 5120x3840 window is larger than the 3840x2160 desktop; "
                      "the largest that fits is --scale 4 (what --scale max chooses); the window "
                      "opens as asked"},
        // Smaller than the desktop, but not within nine tenths of it, as --scale max counts.
        OversizedCase{"TwoOnSxgaIsBeyondNineTenths", 2, 1280, 1024,
                      "snake: --scale 2: a 1280x960 window takes more than nine tenths of the "
                      "1280x1024 desktop; the largest that fits is --scale 1 (what --scale max "
                      "chooses); the window opens as asked"},
        OversizedCase{"ThreeJustFits", 3, 2134, 1600, nullptr},
        OversizedCase{"TwoOnFullHdFits", 2, 1920, 1080, nullptr},
        OversizedCase{"OneNeverWarns", 1, 320, 200, nullptr},
        OversizedCase{"UnknownDesktop", 5, 0, 0, nullptr},
        OversizedCase{"MaxIsNoFactor", LARGEST_FITTING_SCALE, 1024, 768, nullptr}),
    case_names::by_name);

}  // namespace
