// Network play in the browser build: there is none, and its options say so.
#include <cstdio>
#include <cstring>

#include "netplay.h"

namespace {

// Reports that option cannot be used in this build; returns the exit status for it.
int no_network_play(const char* option) {
    fprintf(stderr, "snake: %s: network play is not part of the browser build\n", option);
    return 2;
}

}  // namespace

bool netplay_read_option(int /*argc*/, char* argv[], int& i, NetplayOptions& /*options*/,
                         OptionFault& fault) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--host") != 0 && std::strcmp(arg, "--join") != 0) {
        return false;
    }
    fault = {"%s: network play is not part of the browser build", arg};
    return true;
}

int netplay_host(int /*port*/, const char* /*record_path*/) {
    return no_network_play("--host");
}

int netplay_join(const char* /*address*/, const char* /*record_path*/) {
    return no_network_play("--join");
}
