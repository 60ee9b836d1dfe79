// Whether a sound device or server may be there.
//
// Without one, SDL's ALSA driver fails only when it opens the device, after the ALSA library has
// printed its own lines about the missing card on standard error. Looking first for what any of
// SDL's drivers could use lets the game say "no sound" in one line instead; anything that might
// play sound, or an audio driver the user chose, still goes to SDL as before.
#include "platform/sound_device.h"

#include "platform/backend.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Set, each names a driver, device or server that SDL or a sound library will use.
constexpr const char* SOUND_VARIABLES[] = {
    "SDL_AUDIODRIVER", "AUDIODEV",         "PULSE_SERVER", "PULSE_RUNTIME_PATH",
    "PIPEWIRE_REMOTE", "ALSA_CONFIG_PATH", "AUDIODEVICE",
};

// The system's sound devices (ALSA, OSS), ALSA's configuration beyond the library's defaults
// (plugins that lead elsewhere, a network or Bluetooth device), a system-wide PulseAudio server
// and an sndio server.
constexpr const char* SYSTEM_PATHS[] = {
    "/dev/snd",         "/dev/dsp",          "/etc/asound.conf",
    "/etc/alsa/conf.d", "/run/pulse/native", "/tmp/sndio",
};

// The sockets of the user's own PulseAudio and PipeWire servers.
constexpr const char* RUNTIME_PATHS[] = {"pulse/native", "pipewire-0"};

bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// The variable's value, or null when it is unset or empty.
const char* value_of(const char* name, VariableReader read_variable) {
    const char* value = read_variable(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

}  // namespace

const char* program_variable(const char* name) {
    return std::getenv(name);
}

bool sound_device_may_exist(const char* root, VariableReader read_variable) {
    if (backend_always_has_sound()) {
        return true;
    }
    for (const char* name : SOUND_VARIABLES) {
        if (value_of(name, read_variable) != nullptr) {
            return true;
        }
    }
    for (const char* path : SYSTEM_PATHS) {
        if (exists(std::string(root) + path)) {
            return true;
        }
    }
    if (const char* runtime = value_of("XDG_RUNTIME_DIR", read_variable); runtime != nullptr) {
        for (const char* path : RUNTIME_PATHS) {
            if (exists(std::string(runtime) + "/" + path)) {
                return true;
            }
        }
    }
    const char* home = value_of("HOME", read_variable);
    return home != nullptr && exists(std::string(home) + "/.asoundrc");
}
