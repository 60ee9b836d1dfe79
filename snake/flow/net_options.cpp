// The command line's network options.
#include "flow/net_options.h"

#include <cstdlib>
#include <cstring>

#include "net/net_datagram.h"
#include "net/net_socket.h"

// True says only that argv[i] was a network option, usable or not: fault.message stays as the
// caller set it unless the option is refused.
bool netplay_read_option(int argc, char* argv[], int& i, NetplayOptions& options,
                         OptionFault& fault) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--host") == 0) {
        if (options.host) {
            fault = {"option given twice: %s", arg};
            return true;
        }
        options.host = true;
        // Stands when no number follows: in "--host --join", the digit test fails before ++i runs,
        // so --join is left for the next read.
        options.host_port = NET_DEFAULT_PORT;
        // An optional port: the next argument when it is a number; 0 lets the system choose.
        if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9' &&
            !net_parse_port(argv[++i], true, options.host_port)) {
            fault = {"the port of --host is not 0..65535: %s", argv[i]};
        }
        return true;
    }
    if (std::strcmp(arg, "--join") == 0) {
        if (options.join_address != nullptr) {
            fault = {"option given twice: %s", arg};
        } else if (i + 1 == argc) {
            fault = {"HOST[:PORT] must follow %s", arg};
        } else {
            // Keeps a pointer into argv, not a copy; being non-null also marks the option as
            // given.
            options.join_address = argv[++i];
        }
        return true;
    }
    if (std::strcmp(arg, "--input-delay") == 0) {
        // The delay has a usable default, so its value cannot show a repeat; a flag does.
        if (options.input_delay_given) {
            fault = {"option given twice: %s", arg};
            return true;
        }
        options.input_delay_given = true;
        if (i + 1 == argc) {
            fault = {"a number N must follow %s", arg};
            return true;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        const long n = std::strtol(value, &end, 10);
        // strtol skips leading blanks and takes a sign, so the first character must be a digit:
        // "+3" and "" are refused here, "3x" by *end. A number too big for long comes back as
        // LONG_MAX and fails the limit.
        if (value[0] < '0' || value[0] > '9' || *end != '\0' ||
            n > static_cast<long>(NET_UDP_MAX_DELAY)) {
            fault = {"--input-delay %s: N must be a whole number from 0 to 10", value};
        } else {
            options.input_delay = static_cast<int>(n);
        }
        return true;
    }
    return false;
}
