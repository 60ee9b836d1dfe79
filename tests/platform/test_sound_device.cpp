// Tests of the look for a sound device before SDL's audio is opened: each variable and each place
// that may lead to sound makes the game ask SDL, and only a system with none of them is silent
// from the start.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "test_support.h"

namespace {

using case_names::PrintTo;

// The environment the look reads in these tests, instead of the test program's own.
std::map<std::string, std::string> variables;

const char* test_variable(const char* name) {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
}

struct PlaceCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> set;  // variables; "@" is the test folder
    std::vector<std::string> files;                        // made in the test folder
    bool may_exist;
};

class SoundDevice : public ::testing::TestWithParam<PlaceCase> {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/sound-device-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        std::filesystem::create_directories(folder_ / "root");
        std::filesystem::create_directories(folder_ / "home");
        std::filesystem::create_directories(folder_ / "run");
        variables = {{"HOME", (folder_ / "home").string()},
                     {"XDG_RUNTIME_DIR", (folder_ / "run").string()}};
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        variables.clear();
    }
    std::filesystem::path folder_;
};

TEST_P(SoundDevice, IsLookedForWhereverSoundMayPlay) {
    const PlaceCase& c = GetParam();
    for (const auto& [name, value] : c.set) {
        std::string text = value;
        if (const auto at = text.find('@'); at != std::string::npos) {
            text.replace(at, 1, folder_.string());
        }
        variables[name] = text;
    }
    for (const std::string& file : c.files) {
        const std::filesystem::path path = folder_ / file;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream{path};
    }
    EXPECT_EQ(sound_device_may_exist((folder_ / "root").c_str(), test_variable), c.may_exist);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SoundDevice,
    ::testing::Values(
        PlaceCase{"NothingThere", {}, {}, false},
        PlaceCase{"OtherDevicesOnly", {}, {"root/dev/null", "root/etc/hosts"}, false},
        PlaceCase{"EmptyDriverCountsAsUnset", {{"SDL_AUDIODRIVER", ""}}, {}, false},
        PlaceCase{"DriverChosen", {{"SDL_AUDIODRIVER", "alsa"}}, {}, true},
        PlaceCase{"SdlDeviceNamed", {{"AUDIODEV", "hw:1"}}, {}, true},
        PlaceCase{"PulseAudioServerNamed", {{"PULSE_SERVER", "tcp:localhost"}}, {}, true},
        PlaceCase{"PipeWireServerNamed", {{"PIPEWIRE_REMOTE", "pipewire-1"}}, {}, true},
        PlaceCase{"AlsaConfigurationNamed", {{"ALSA_CONFIG_PATH", "@/alsa.conf"}}, {}, true},
        PlaceCase{"AlsaDevices", {}, {"root/dev/snd/controlC0"}, true},
        PlaceCase{"OssDevice", {}, {"root/dev/dsp"}, true},
        PlaceCase{"SystemAlsaConfiguration", {}, {"root/etc/asound.conf"}, true},
        PlaceCase{"AlsaPluginConfigurations", {}, {"root/etc/alsa/conf.d/50-bluealsa.conf"}, true},
        PlaceCase{"SystemPulseAudio", {}, {"root/run/pulse/native"}, true},
        PlaceCase{"UsersPulseAudio", {}, {"run/pulse/native"}, true},
        PlaceCase{"UsersPipeWire", {}, {"run/pipewire-0"}, true},
        PlaceCase{"UsersAlsaConfiguration", {}, {"home/.asoundrc"}, true},
        // The user's sockets are found through XDG_RUNTIME_DIR only.
        PlaceCase{"SocketsOfAnotherRuntimeFolder",
                  {{"XDG_RUNTIME_DIR", "@/elsewhere"}},
                  {"run/pulse/native", "run/pipewire-0"},
                  false}),
    case_names::by_name);

}  // namespace
