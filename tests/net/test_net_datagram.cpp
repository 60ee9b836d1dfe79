// The UDP datagram grammar: every kind written and read back, the worst case within its bound,
// and each broken field refused with its text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "case_names.h"
#include "net/net_datagram.h"

namespace {

using case_names::PrintTo;

// Builds the longest play datagram the grammar allows: the numbers at their upper bounds, a group
// for each call of the window and the most keys in each group. A field added to play datagrams
// belongs here too, or the size test below no longer covers the worst case.
NetDatagram full_play() {
    NetDatagram d;
    d.kind = NetUdpKind::play;
    d.token = 0xfedcba9876543210ULL;
    d.seq = NET_UDP_MAX_NUMBER;
    d.seq_ack = NET_UDP_MAX_NUMBER;
    d.call = NET_UDP_MAX_NUMBER;
    d.final = NET_UDP_MAX_NUMBER;
    d.base = NET_UDP_MAX_NUMBER;
    d.ack = NET_UDP_MAX_NUMBER;
    d.delay = NET_UDP_MAX_DELAY;
    d.paused = NET_UDP_MAX_NUMBER;
    d.resumed = NET_UDP_MAX_NUMBER;
    d.digest_ack = NET_UDP_MAX_NUMBER;
    for (int k = 0; k < NET_DIGESTS_CARRIED; ++k) {
        d.digest_call[k] = NET_UDP_MAX_NUMBER;
        d.digest[k] = ~std::uint64_t{0};
    }
    d.group_count = NET_WINDOW_CALLS;
    for (int g = 0; g < NET_WINDOW_CALLS; ++g) {
        // Offsets must rise without repeats for the parser to take the groups, so each group gets
        // its own index, 0 to 47.
        d.groups[g].offset = static_cast<std::uint8_t>(g);
        d.groups[g].count = NET_KEYS_PER_CALL_LIMIT;
        for (int k = 0; k < NET_KEYS_PER_CALL_LIMIT; ++k) {
            // The highest code, 322, also has the most digits, three, so each key takes its
            // greatest length.
            d.groups[g].codes[k] = NET_KEY_CODE_BOUND - 1;
        }
    }
    return d;
}

// Formats d and keeps just the length the formatter returned, so the tests compare whole texts.
std::string written(const NetDatagram& d) {
    char out[NET_DATAGRAM_LIMIT + 1];
    const int n = net_datagram_format(d, out);
    return std::string(out, static_cast<std::size_t>(n));
}

TEST(NetDatagram, AFullWindowOfKeysWithEveryNumberAtItsBoundFitsOneDatagram) {
    const NetDatagram d = full_play();
    const std::string text = written(d);
    // If this fails after a limit was raised, a full window of keys no longer fits in one
    // datagram.
    EXPECT_LE(text.size(), static_cast<std::size_t>(NET_DATAGRAM_LIMIT));
    NetDatagram back;
    ASSERT_EQ(net_datagram_parse(text.data(), text.size(), back, nullptr), NetParse::ok);
    // Comparing the rewritten text checks all the written fields at once, without a comparison for
    // each member of the struct.
    EXPECT_EQ(written(back), text);
    EXPECT_EQ(back.group_count, NET_WINDOW_CALLS);
    // Index 3 is the last of the four keys in the last group, the place where a loop ending too
    // early would show.
    EXPECT_EQ(back.groups[NET_WINDOW_CALLS - 1].codes[3], NET_KEY_CODE_BOUND - 1);
}

struct KindCase {
    const char* name;
    const char* text;
};

// Each text must be exactly what the formatter writes, with single spaces and no leading zeros,
// since the test compares it character by character. The pads differ in length, five dots and one,
// so the pad's length has to survive the round trip. The keys "3:274,282,19" are not in rising
// order, so their order must survive too, and "47:0" joins the last offset to the lowest code.
const KindCase KIND_CASES[] = {
    {"hello", "snake-udp 1 0000000000000000 hello 1.2.3 2 ....."},
    {"cookie", "snake-udp 1 0123456789abcdef cookie"},
    {"join", "snake-udp 1 0123456789abcdef join 1.2.3 10 ."},
    {"busy", "snake-udp 1 0000000000000000 busy"},
    {"refuse", "snake-udp 1 0000000000000000 refuse 1.2.3"},
    {"play_without_keys",
     "snake-udp 1 0123456789abcdef play 1 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 "
     "0000000000000000"},
    {"play_with_keys",
     "snake-udp 1 0123456789abcdef play 9 8 7 9 3 2 0 5 4 60 120 00000000000000ff 60 "
     "0123456789abcdef 0:273 3:274,282,19 47:0"},
    {"differ", "snake-udp 1 0123456789abcdef differ 120"},
    {"bye", "snake-udp 1 0123456789abcdef bye"},
};

class NetDatagramKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(NetDatagramKinds, ReadsBackToTheSameText) {
    const std::string text = GetParam().text;
    NetDatagram d;
    const char* why = nullptr;
    // A failed parse ends the test here, since d would then hold nothing worth comparing; why is
    // printed to name the field at fault.
    ASSERT_EQ(net_datagram_parse(text.data(), text.size(), d, &why), NetParse::ok) << why;
    EXPECT_EQ(written(d), text);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NetDatagramKinds, ::testing::ValuesIn(KIND_CASES));

// result separates two refusals: foreign for a text that does not begin as a snake-udp datagram,
// broken for one that does but has a bad field.
struct BrokenCase {
    const char* name;
    const char* text;
    NetParse result;
    const char* why;
};

// The fields before the bad one are good in each broken row, so the expected text names the field
// under test and not an earlier one. Numbers sit just past their bounds where possible: 1000 for
// PROTOCOL 1..999, 11 for DELAY 0..10 and 4294967296 for CALL up to 4294967295. The play row with
// protocol 2 is refused, while a hello or refuse of another protocol is read, as a later test
// shows.
const BrokenCase BROKEN_CASES[] = {
    {"empty", "", NetParse::foreign, "not a snake-udp datagram"},
    {"another_word", "snake-net 2 1.0 join", NetParse::foreign, "not a snake-udp datagram"},
    {"protocol_zero", "snake-udp 0 0000000000000000 bye", NetParse::broken,
     "snake-udp: PROTOCOL is not 1..999"},
    {"protocol_too_large", "snake-udp 1000 0000000000000000 bye", NetParse::broken,
     "snake-udp: PROTOCOL is not 1..999"},
    {"short_token", "snake-udp 1 0123 bye", NetParse::broken, "snake-udp: TOKEN is malformed"},
    {"upper_case_token", "snake-udp 1 0123456789ABCDEF bye", NetParse::broken,
     "snake-udp: TOKEN is malformed"},
    {"unknown_kind", "snake-udp 1 0000000000000000 ping", NetParse::broken,
     "snake-udp: KIND is malformed"},
    {"kind_with_tail", "snake-udp 1 0000000000000000 byebye", NetParse::broken,
     "snake-udp: KIND is malformed"},
    {"bye_with_more", "snake-udp 1 0000000000000000 bye 1", NetParse::broken,
     "bye: its end is malformed"},
    {"delay_too_large", "snake-udp 1 0000000000000000 hello 1.0 11 .", NetParse::broken,
     "hello: DELAY is not 0..10"},
    {"delay_leading_zero", "snake-udp 1 0000000000000000 hello 1.0 02 .", NetParse::broken,
     "hello: DELAY is not 0..10"},
    {"version_with_slash", "snake-udp 1 0000000000000000 join 1/0 2 .", NetParse::broken,
     "join: PROGRAM is malformed"},
    {"pad_not_dots", "snake-udp 1 0000000000000000 hello 1.0 2 xx", NetParse::broken,
     "hello: PAD is malformed"},
    {"other_version_play", "snake-udp 2 0000000000000000 play 1", NetParse::broken,
     "play: PROTOCOL is malformed"},
    {"sequence_zero",
     "snake-udp 1 0000000000000000 play 0 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 "
     "0000000000000000",
     NetParse::broken, "play: SEQ is not 1..4294967295"},
    {"call_too_large",
     "snake-udp 1 0000000000000000 play 1 0 4294967296 2 1 0 2 0 0 0 0 0000000000000000 0 "
     "0000000000000000",
     NetParse::broken, "play: CALL is not 1..4294967295"},
    {"short_digest",
     "snake-udp 1 0000000000000000 play 1 0 1 2 1 0 2 0 0 0 60 00ff 0 0000000000000000",
     NetParse::broken, "play: DIGEST is malformed"},
};

// Broken key groups, each after a good play datagram's fixed fields.
const char* const PLAY_HEAD =
    "snake-udp 1 0000000000000000 play 1 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 "
    "0000000000000000";
// Each entry starts with its own space because PLAY_HEAD ends without one. Codes end at 322 and
// offsets at 47, so 323 and 48 are the first values out of range.
const char* const BROKEN_KEYS[] = {
    " 0:323",        // a code past the last key
    " 0:1,2,3,4,5",  // five keys in one call
    " 48:1",         // an offset past the window
    " 3:1 3:2",      // one call twice
    " 4:1 3:2",      // offsets falling
    " 0:",           // no code
    " 0:1,",         // a comma and no code
    " 01:1",         // a leading zero
    " 0:1 ",         // a trailing space
};

class NetDatagramBroken : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(NetDatagramBroken, IsRefusedWithWhatIsWrong) {
    const BrokenCase& c = GetParam();
    NetDatagram d;
    const char* why = nullptr;
    EXPECT_EQ(net_datagram_parse(c.text, std::strlen(c.text), d, &why), c.result);
    // A reason is required for foreign texts as well as for broken ones.
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, c.why);
}

INSTANTIATE_TEST_SUITE_P(Fields, NetDatagramBroken, ::testing::ValuesIn(BROKEN_CASES));

TEST(NetDatagram, BrokenKeyGroupsAreRefusedNamingTheirBounds) {
    // The parser gives one text for any fault in the keys, so the message cannot tell which rule
    // was broken; the streamed keys show which entry failed.
    for (const char* keys : BROKEN_KEYS) {
        const std::string text = std::string(PLAY_HEAD) + keys;
        NetDatagram d;
        const char* why = nullptr;
        EXPECT_EQ(net_datagram_parse(text.data(), text.size(), d, &why), NetParse::broken) << keys;
        ASSERT_NE(why, nullptr);
        EXPECT_STREQ(why,
                     "play: KEYS are not up to 48 groups OFFSET:CODE[,CODE] (offsets rising "
                     "0..47, up to 4 codes 0..322)")
            << keys;
    }
}

// The words after the version would be a malformed DELAY and PAD in protocol 1, yet under protocol
// 7 they are skipped. This lets two ends with different protocols still learn each other's program
// version.
TEST(NetDatagram, AnotherProtocolsHelloAndRefuseReadAsFarAsTheirProgramVersion) {
    const char* hello = "snake-udp 7 0000000000000000 hello 9.9 whatever may follow";
    NetDatagram d;
    ASSERT_EQ(net_datagram_parse(hello, std::strlen(hello), d, nullptr), NetParse::ok);
    EXPECT_EQ(d.kind, NetUdpKind::hello);
    EXPECT_EQ(d.protocol, 7U);
    EXPECT_STREQ(d.program, "9.9");
    const char* refuse = "snake-udp 7 0000000000000000 refuse 9.9 and more";
    // The same d is used again, so its kind must change from hello to refuse for the next check to
    // pass.
    ASSERT_EQ(net_datagram_parse(refuse, std::strlen(refuse), d, nullptr), NetParse::ok);
    EXPECT_EQ(d.kind, NetUdpKind::refuse);
}

TEST(NetDatagram, ATextLongerThanTheLimitIsNotOurs) {
    std::string text = "snake-udp 1 0000000000000000 hello 1.0 2 ";
    // The text is a well-formed hello apart from its length: 41 characters and then
    // NET_DATAGRAM_LIMIT dots. Length alone therefore makes it foreign, not broken, although its
    // first word is right.
    text.append(NET_DATAGRAM_LIMIT, '.');
    NetDatagram d;
    EXPECT_EQ(net_datagram_parse(text.data(), text.size(), d, nullptr), NetParse::foreign);
}

}  // namespace
