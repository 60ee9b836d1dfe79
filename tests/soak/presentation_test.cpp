// The choice of presentation before SDL starts: which environments get the X11 framebuffer path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "case_names.h"
#include "platform/presentation.h"

namespace {

using case_names::PrintTo;

// Runs choose_presentation() against a table of environments and compares the SDL variables it
// leaves with the expected ones. Each case writes these four variables, makes the call and reads
// the results back through value_of(). The fixture saves the process's own values before a case
// and restores them after it, so no case affects the next. PresentationCase::before and the saved
// arrays follow the order of this list, and the test relies on SDL_VIDEODRIVER being at index 0.
constexpr const char* VARIABLES[] = {"SDL_VIDEODRIVER", "DISPLAY", "SDL_RENDER_DRIVER",
                                     "SDL_FRAMEBUFFER_ACCELERATION"};
constexpr int VARIABLE_COUNT = 4;

// Values of VARIABLES in order; null is unset.
struct PresentationCase {
    const char* name;
    const char* before[VARIABLE_COUNT];
    const char* render_driver_after;
    const char* framebuffer_acceleration_after;
};

// In the last two rows one variable set beforehand keeps the other from being written too: with
// "opengl" given, the acceleration stays unset and does not become "0".
constexpr PresentationCase CASES[] = {
    {"X11ByDefault", {nullptr, ":0", nullptr, nullptr}, "software", "0"},
    {"X11Named", {"X11", ":1", nullptr, nullptr}, "software", "0"},
    {"EmptyVideoDriverIsUnset", {"", ":0", nullptr, nullptr}, "software", "0"},
    {"NoDisplay", {nullptr, nullptr, nullptr, nullptr}, nullptr, nullptr},
    {"EmptyDisplay", {nullptr, "", nullptr, nullptr}, nullptr, nullptr},
    {"WaylandChosen", {"wayland", ":0", nullptr, nullptr}, nullptr, nullptr},
    {"DummyDriver", {"dummy", ":0", nullptr, nullptr}, nullptr, nullptr},
    {"UserRenderDriverKept", {nullptr, ":0", "opengl", nullptr}, "opengl", nullptr},
    {"UserAccelerationKept", {nullptr, ":0", nullptr, "1"}, nullptr, "1"},
};

void set_or_unset(const char* name, const char* value) {
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

std::string value_of(const char* name) {
    // "(unset)" keeps a missing variable apart from an empty one in the comparisons.
    const char* value = std::getenv(name);
    return value == nullptr ? "(unset)" : value;
}

class ChoosePresentation : public ::testing::TestWithParam<PresentationCase> {
  protected:
    void SetUp() override {
        for (int v = 0; v < VARIABLE_COUNT; ++v) {
            const char* value = std::getenv(VARIABLES[v]);
            // The saved text is "" both for an unset and for an empty variable, so this flag is
            // what lets TearDown() restore the right one.
            saved_set[v] = value != nullptr;
            saved[v] = value != nullptr ? value : "";
        }
    }
    void TearDown() override {
        for (int v = 0; v < VARIABLE_COUNT; ++v) {
            set_or_unset(VARIABLES[v], saved_set[v] ? saved[v].c_str() : nullptr);
        }
    }
    bool saved_set[VARIABLE_COUNT] = {};
    std::string saved[VARIABLE_COUNT];
};

TEST_P(ChoosePresentation, SetsTheFramebufferPathOnlyForX11AndNeverOverTheUser) {
    const PresentationCase& c = GetParam();
    for (int v = 0; v < VARIABLE_COUNT; ++v) {
        // Null entries are removed as well, or a value from the shell that runs the tests would
        // reach the case.
        set_or_unset(VARIABLES[v], c.before[v]);
    }
    choose_presentation();
    EXPECT_EQ(value_of("SDL_RENDER_DRIVER"),
              c.render_driver_after == nullptr ? "(unset)" : c.render_driver_after);
    EXPECT_EQ(value_of("SDL_FRAMEBUFFER_ACCELERATION"), c.framebuffer_acceleration_after == nullptr
                                                            ? "(unset)"
                                                            : c.framebuffer_acceleration_after);
    EXPECT_EQ(value_of("SDL_VIDEODRIVER"), c.before[0] == nullptr ? "(unset)" : c.before[0]);
}

INSTANTIATE_TEST_SUITE_P(Environments, ChoosePresentation, ::testing::ValuesIn(CASES),
                         case_names::by_name);

}  // namespace
