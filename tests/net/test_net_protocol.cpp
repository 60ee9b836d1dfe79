// Tests of the network play messages: lines that parse, lines that are refused and why, the
// delay rule and the address forms.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "net_protocol.h"
#include "net_socket.h"

namespace {

using case_names::PrintTo;

// Drives the message parser, the formatter, the delay rule and the address splitter from tables,
// with one parameter struct for each table. A good line must parse without a message, fill the
// expected fields and format back to itself; a bad line must give a message that contains a set
// phrase. The tables put values on both sides of each limit, so a changed limit needs its accepted
// and its refused rows changed together.
struct GoodLine {
    const char* name;
    const char* line;
    NetKind kind;
    unsigned long number;
    int code;
    std::uint64_t digest;
};

class GoodMessages : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodMessages, ParseToTheirFieldsAndFormatBackToTheSameLine) {
    const GoodLine& c = GetParam();
    NetMessage m;
    // net_parse takes the line without its newline and returns nullptr for success, otherwise the
    // reason.
    ASSERT_EQ(net_parse(c.line, std::strlen(c.line), m), nullptr);
    EXPECT_EQ(m.kind, c.kind);
    // Fields that a line does not carry must read 0: "alive" expects number, code and digest all
    // 0.
    EXPECT_EQ(m.number, c.number);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.digest, c.digest);
    char out[NET_LINE_LIMIT + 1];
    const int n = net_format(m, out);
    // The text is built from the returned length, which counts the newline that net_format adds.
    // Comparing whole lines also catches lost leading zeros in a digest such as 00ff00ff12345678.
    EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), std::string(c.line) + "\n");
}

// The number column holds the protocol of a hello, the sequence of a ping or pong, the delay of a
// start, and the call number of the other kinds that have one. Protocol 999 must parse, so a good
// parse does not mean that both sides speak the same protocol.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodMessages,
    ::testing::Values(GoodLine{"hello", "snake-net 1 1.0.0 host", NetKind::hello, 1, 0, 0},
                      GoodLine{"hello of a future protocol", "snake-net 999 2.0~rc1 join",
                               NetKind::hello, 999, 0, 0},
                      GoodLine{"ping", "ping 1", NetKind::ping, 1, 0, 0},
                      GoodLine{"last pong", "pong 4", NetKind::pong, 4, 0, 0},
                      GoodLine{"shortest delay", "start 2", NetKind::start, 2, 0, 0},
                      GoodLine{"longest delay", "start 30", NetKind::start, 30, 0, 0},
                      GoodLine{"key", "key 3 273", NetKind::key, 3, 273, 0},
                      GoodLine{"highest key code", "key 4294967295 322", NetKind::key, 4294967295UL,
                               322, 0},
                      GoodLine{"key code 0", "key 9 0", NetKind::key, 9, 0, 0},
                      GoodLine{"mark", "mark 17", NetKind::mark, 17, 0, 0},
                      GoodLine{"digest", "digest 60 00ff00ff12345678", NetKind::digest, 60, 0,
                               0x00ff00ff12345678ULL},
                      GoodLine{"differ", "differ 120", NetKind::differ, 120, 0, 0},
                      GoodLine{"resume", "resume 75", NetKind::resume, 75, 0, 0},
                      GoodLine{"alive", "alive", NetKind::alive, 0, 0, 0},
                      GoodLine{"bye", "bye", NetKind::bye, 0, 0, 0}));

// Covers the two hello fields that the table has no columns for. The table's tests run under the
// prefix "Table/", so this plain test can share their suite name.
TEST(GoodMessages, HelloCarriesVersionAndSide) {
    NetMessage m;
    const char* line = "snake-net 1 1.2.3-x_y+z join";
    ASSERT_EQ(net_parse(line, std::strlen(line), m), nullptr);
    EXPECT_STREQ(m.version, "1.2.3-x_y+z");
    EXPECT_EQ(m.side, NetSide::join);
}

// The line is a std::string because one case holds a NUL byte: "key 1\0 2" is 8 bytes long, and a
// C string would end after "key 1".
struct BadLine {
    const char* name;
    std::string line;
    const char* problem;  // a part of the message that names what is wrong
};

class BadMessages : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadMessages, AreRefusedNamingTheFault) {
    const BadLine& c = GetParam();
    NetMessage m;
    // The size is passed explicitly, so bytes after a NUL reach the parser too.
    const char* why = net_parse(c.line.data(), c.line.size(), m);
    ASSERT_NE(why, nullptr);
    // Only the phrase is compared, so the rest of a message can be reworded without touching the
    // table.
    EXPECT_NE(std::strstr(why, c.problem), nullptr) << why;
}

// Several rows also fix which fault is named when a line could be blamed for more than one. Bytes
// that are not printable win over an unknown word, and a second space in "key 5  273" counts
// against the key code, while a space at the end of "mark 5 " is unexpected text. Refusing "mark
// 07" leaves each number one spelling, which formatting back to the same line relies on.
INSTANTIATE_TEST_SUITE_P(
    Table, BadMessages,
    ::testing::Values(
        BadLine{"empty", "", "unknown message"}, BadLine{"garbage", "\x7f\x01zz", "printable"},
        BadLine{"NUL byte", std::string("key 1\0 2", 8), "printable"},
        BadLine{"carriage return", "alive\r", "printable"},
        BadLine{"unknown word", "hi there", "unknown message"},
        BadLine{"word with a prefix", "keys 1 2", "unknown message"},
        BadLine{"too long", "key 1 2" + std::string(60, ' '), "longer than 64"},
        BadLine{"huge call", "mark 4294967296", "call number"},
        BadLine{"call of 11 digits", "mark 10000000000", "call number"},
        BadLine{"call 0", "key 0 273", "call number"},
        BadLine{"leading zero", "mark 07", "call number"},
        BadLine{"negative call", "mark -1", "call number"},
        BadLine{"key code out of range", "key 5 323", "key code"},
        BadLine{"huge key code", "key 5 99999999999", "key code"},
        BadLine{"key without code", "key 5", "key code"},
        BadLine{"two spaces", "key 5  273", "key code"},
        BadLine{"trailing space", "mark 5 ", "unexpected text"},
        BadLine{"trailing text", "alive now", "unexpected text"},
        BadLine{"no fields", "mark", "lacks its fields"},
        BadLine{"delay below 2", "start 1", "delay"},
        BadLine{"delay above 30", "start 31", "delay"}, BadLine{"ping 5", "ping 5", "sequence"},
        BadLine{"pong 0", "pong 0", "sequence"}, BadLine{"short digest", "digest 60 abc", "hex"},
        BadLine{"upper-case digest", "digest 60 00FF00FF12345678", "hex"},
        BadLine{"protocol 0", "snake-net 0 1.0.0 host", "protocol version"},
        BadLine{"protocol 1000", "snake-net 1000 1.0.0 host", "protocol version"},
        BadLine{"version with a slash", "snake-net 1 ../x host", "program version"},
        BadLine{"version of 33 characters", "snake-net 1 " + std::string(33, '1') + " host",
                "program version"},
        BadLine{"no side", "snake-net 1 1.0.0", "PROGRAM SIDE"},
        BadLine{"unknown side", "snake-net 1 1.0.0 both", "side"}));

struct DelayCase {
    const char* name;
    int rtt_ms;
    int delay;
};

class DelayRule : public ::testing::TestWithParam<DelayCase> {};

// The expected values fit frames of a sixtieth of a second: half the round trip, rounded up to
// whole frames, plus one, kept within 2 to 30. For 200 ms, 100 ms one way is 6 frames, so the
// delay is 7; for 0 ms the sum of 1 is raised to 2.
TEST_P(DelayRule, OneCallMoreThanTheOneWayTripInFrames) {
    EXPECT_EQ(net_delay_for_round_trip(GetParam().rtt_ms), GetParam().delay);
}

// 32 and 36 ms lie on either side of one frame each way (16 and 18 ms), and 100 ms is exactly
// three frames, which must not round up to four.
INSTANTIATE_TEST_SUITE_P(
    Table, DelayRule,
    ::testing::Values(DelayCase{"loopback", 0, 2}, DelayCase{"under a frame each way", 32, 2},
                      DelayCase{"just over a frame", 36, 3}, DelayCase{"20 ms each way", 40, 3},
                      DelayCase{"50 ms each way", 100, 4}, DelayCase{"100 ms each way", 200, 7},
                      DelayCase{"a second each way", 2000, 30},
                      DelayCase{"ten seconds", 20000, 30}));

struct AddressCase {
    const char* name;
    const char* text;
    bool good;
    const char* host;
    int port;
};

class Addresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(Addresses, SplitIntoHostAndPort) {
    const AddressCase& c = GetParam();
    char host[NET_WHY_LIMIT] = {};
    // Starts at -1, which no row expects, so a split that succeeds without setting the port fails
    // the test.
    int port = -1;
    ASSERT_EQ(net_split_address(c.text, host, port), c.good);
    // After a refusal the outputs are not compared, so the host and port of the refused rows are
    // only fillers.
    if (c.good) {
        EXPECT_STREQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
}

// A bare "::1" must be taken whole as a host, not split at its last colon into a port of 1; an
// IPv6 address therefore needs brackets to carry a port. Ports run from 1 to 65535, and a colon
// with nothing after it is refused, not given the default port.
INSTANTIATE_TEST_SUITE_P(
    Table, Addresses,
    ::testing::Values(AddressCase{"name", "localhost", true, "localhost", NET_DEFAULT_PORT},
                      AddressCase{"name and port", "localhost:9000", true, "localhost", 9000},
                      AddressCase{"IPv4 and port", "127.0.0.1:1", true, "127.0.0.1", 1},
                      AddressCase{"bare IPv6", "::1", true, "::1", NET_DEFAULT_PORT},
                      AddressCase{"IPv6 in brackets", "[::1]", true, "::1", NET_DEFAULT_PORT},
                      AddressCase{"IPv6 and port", "[::1]:65535", true, "::1", 65535},
                      AddressCase{"port 0", "localhost:0", false, "", 0},
                      AddressCase{"port too large", "localhost:65536", false, "", 0},
                      AddressCase{"port with letters", "localhost:80a", false, "", 0},
                      AddressCase{"empty port", "localhost:", false, "", 0},
                      AddressCase{"empty host", ":9000", false, "", 0},
                      AddressCase{"empty", "", false, "", 0},
                      AddressCase{"unclosed bracket", "[::1", false, "", 0},
                      AddressCase{"text after bracket", "[::1]x", false, "", 0}));

}  // namespace
