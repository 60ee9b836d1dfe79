// Network play in the browser build: there is none, and its options say so.
#include <cstdio>
#include <cstring>

#include "flow/netplay.h"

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
    if (std::strcmp(arg, "--host") != 0 && std::strcmp(arg, "--join") != 0 &&
        std::strcmp(arg, "--input-delay") != 0) {
        return false;
    }
    fault = {"%s: network play is not part of the browser build", arg};
    return true;
}

int netplay_host(const NetplayOptions& /*options*/, const char* /*record_path*/) {
    return no_network_play("--host");
}

int netplay_join(const NetplayOptions& /*options*/, const char* /*record_path*/) {
    return no_network_play("--join");
}

// No session ever begins, so the flow never runs a network frame and these steps do nothing.
bool netplay_rejoin_step() {
    return false;
}

bool netplay_in_session() {
    return false;
}

bool netplay_host_waiting() {
    return false;
}

bool netplay_listen_step() {
    return false;
}

void netplay_begin_screen(NetScreen /*on*/, int /*players*/) {}

void netplay_take_input() {}

void netplay_exchange() {}

void netplay_correct() {}

bool netplay_pause_due() {
    return false;
}

bool netplay_call_may_run() {
    return false;
}

void netplay_run_call() {}

void netplay_sound() {}

bool netplay_screen_over(int& players) {
    players = 0;
    return true;
}

void netplay_pause_begins() {}
