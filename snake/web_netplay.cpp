// Network play in the browser build: there is none, and asking for it says so.
#include <cstdio>

#include "netplay.h"

namespace {

// Reports that option cannot be used in this build; returns the exit status for it.
int no_network_play(const char* option) {
    fprintf(stderr, "snake: %s: network play is not part of the browser build\n", option);
    return 2;
}

}  // namespace

int netplay_host(int /*port*/, const char* /*record_path*/) {
    return no_network_play("--host");
}

int netplay_join(const char* /*address*/, const char* /*record_path*/) {
    return no_network_play("--join");
}
