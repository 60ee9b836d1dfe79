// Network play in the game: the session as the source of keys, its part of the caption and its
// messages.
#pragma once

// What the command line asks of network play.
struct NetplayOptions {
    bool host = false;
    int host_port = 0;  // with host: the port to listen on
    const char* join_address = nullptr;
};

// A command line's network option that cannot be used: the message, with one %s for the
// argument it names.
struct OptionFault {
    const char* message = nullptr;
    const char* argument = nullptr;
};

// Reads argv[i] into options when it is a network option (--host [PORT], --join HOST[:PORT]),
// with the value that follows it, leaving i on the last argument it took; false when argv[i] is
// none. An option that cannot be used is described in fault.
bool netplay_read_option(int argc, char* argv[], int& i, NetplayOptions& options,
                         OptionFault& fault);

// Starts hosting on port: listens and installs the session as the key source, which drops every
// key until a player has joined. With record_path, the record begins when the session does.
// Returns -1 to go on, or the exit status after saying why on standard error.
int netplay_host(int port, const char* record_path);

// Joins the host at address ("HOST", "HOST:PORT", "[ADDR]:PORT") and waits for the handshake,
// before any window opens; installs the session as the key source. With record_path, the record
// begins with the session. Returns -1 to go on, or the exit status after saying why: 2 for a host
// of another version (both versions are printed), 1 when no session could be made.
int netplay_join(const char* address, const char* record_path);
