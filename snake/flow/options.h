// The program's command line: the options read into one record, and the answers to --help and
// --version.
#pragma once

#include "flow/net_options.h"

// What the command line asks for.
struct Options {
    const char* record_path = nullptr;
    const char* replay_path = nullptr;
    bool fast = false;
    bool mute = false;
    NetplayOptions net;
    int scale = 0;  // 0: not given; LARGEST_FITTING_SCALE: max
    bool fullscreen = false;
    const char* keys_path = nullptr;  // null: the default key file, when there is one
    bool print_keys = false;
};

// True when the command line asks for a network game.
bool network_game(const Options& options);

// Reads the options after the program name into options; returns -1 to go on, else the exit
// status to end with (0 after --help or --version, 1 when their answer cannot be written, 2
// after saying on standard error why the command line cannot be used, and the usage).
int parse_options(int argc, char* argv[], Options& options);
