// The command line's network options: what they ask of network play, and the reader of one.
#pragma once

// What the command line asks of network play.
struct NetplayOptions {
    bool host = false;
    int host_port = 0;  // with host: the port to listen on
    const char* join_address = nullptr;
    int input_delay = 2;  // calls between a key of this side and the call it acts at, 0..10
    bool input_delay_given = false;
};

// A command line's network option that cannot be used: the message, with one %s for the
// argument it names.
struct OptionFault {
    const char* message = nullptr;
    const char* argument = nullptr;
};

// Reads argv[i] into options when it is a network option (--host [PORT], --join HOST[:PORT],
// --input-delay N), with the value that follows it, leaving i on the last argument it took;
// false when argv[i] is none. An option that cannot be used is described in fault. The browser
// build, which plays no network games, refuses each of them (flow/web/web_netplay.cpp).
bool netplay_read_option(int argc, char* argv[], int& i, NetplayOptions& options,
                         OptionFault& fault);
