// Whether a sound device or server may be there, looked for before SDL's audio is opened.
#pragma once

// Reads an environment variable: null when it is unset.
using VariableReader = const char* (*)(const char* name);

// The environment of the running program.
const char* program_variable(const char* name);

// False only where no sound can play: no SDL_AUDIODRIVER nor any variable that names a sound
// device or server is set (read through read_variable), and no sound device, server socket or
// ALSA configuration exists. root (empty for the real system) comes before each of the system's
// own absolute paths; the folders that HOME and XDG_RUNTIME_DIR name are taken as they are.
bool sound_device_may_exist(const char* root, VariableReader read_variable);
