// The players' key file on disk: found, opened, read within its bound and installed, with the
// messages of a file that cannot be used. Its grammar is the rules' (rules/key_file.h).
#pragma once

#include <string>

// The key file that is read when no other is named: $XDG_CONFIG_HOME/snake/keys.conf, or
// $HOME/.config/snake/keys.conf when XDG_CONFIG_HOME is unset or empty; empty when neither
// variable is set.
std::string default_key_file_path();

// Reads the key file at path (the default file when path is null, which may be missing) and
// installs its bindings. Only a regular file is read, and opening one never waits (a FIFO is
// refused at once). Returns false after writing "snake: FILE:LINE: reason" (or "snake: FILE:
// reason" when the file cannot be read or is no key file) to standard error.
bool load_key_file(const char* path, bool (*program_key)(int key));
