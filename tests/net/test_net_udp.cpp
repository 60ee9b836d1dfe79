// The UDP session in one process: the channel under loss, duplication and reordering, the
// handshake and its refusals, hostile datagrams, the rollback driver against lockstep, digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/socket.h>
#include "case_names.h"

#include "net/net_pump.h"
#include "net/net_socket.h"
#include "net_pair.h"
#include "version.h"

namespace {

using case_names::PrintTo;

// Runs a pair until both games ran call last with every key confirmed, at most limit_ms.
void play_to(Pair& p, unsigned long last, std::uint64_t limit_ms) {
    // The tests expect each driver's next to be last + 1 afterwards, so neither game runs beyond
    // this call while its remaining keys are still being confirmed.
    p.host.stop_at = last;
    p.join.stop_at = last;
    const std::uint64_t end = p.now + limit_ms;
    // A closed link can make no more progress, so the loop stops at once instead of using up the
    // limit. Nothing is returned, which is why callers check p.running() or an end reason
    // afterwards.
    const auto open = [&p] {
        return p.host.link.state != NetLinkState::closed &&
               p.join.link.state != NetLinkState::closed;
    };
    // Having run call last is not enough: settled must reach it on both sides, because a call run
    // on predicted keys may still be corrected.
    while (p.now < end && open() &&
           !(p.host.driver.settled >= last && p.join.driver.settled >= last)) {
        p.run(16);
    }
}

// One row drives both directions of the wire and both players. The faults are listed as loss,
// duplicate, delay_ms and jitter_ms, so {0, 0, 5, 60} is a 5 ms delay with 60 ms of jitter and
// nothing lost.
struct WireCase {
    const char* name;
    WireFaults faults;
    double key_chance;
    // Seeds the wire directly and the two players through multiples, so a row that fails can be
    // run again with the same random choices.
    unsigned seed;
};

// The values also choose which extra checks a row gets in the test below. For example
// other_loss_pattern_a, with jitter 30 and delay 20, must show reordering but need not show a
// rollback, while other_loss_pattern_b, with jitter 5 and delay 70, is the other way round.
const WireCase WIRE_CASES[] = {
    {"clean", {}, 0.3, 1},
    {"loss_5_percent", {0.05, 0, 0, 0}, 0.3, 2},
    {"loss_30_percent", {0.30, 0, 0, 0}, 0.3, 3},
    {"duplicates", {0, 0.3, 0, 0}, 0.3, 4},
    {"reordered", {0, 0, 5, 60}, 0.3, 5},
    {"delay_50_ms_loss_2_percent", {0.02, 0, 50, 10}, 0.3, 6},
    {"delay_100_ms_loss_5_percent", {0.05, 0.05, 100, 20}, 0.3, 7},
    {"everything_at_once", {0.2, 0.2, 30, 80}, 0.5, 8},
    {"a_key_every_frame_through_heavy_loss", {0.6, 0, 40, 10}, 1.0, 9},
    {"other_loss_pattern_a", {0.1, 0, 20, 30}, 0.4, 10},
    {"other_loss_pattern_b", {0.15, 0.1, 70, 5}, 0.4, 11},
};

class NetWire : public ::testing::TestWithParam<WireCase> {};

// Both games end in the state a lockstep run of the same keys gives, whatever the wire does to
// the datagrams; nothing on the wire is faulty, and no datagram passes its bound.
TEST_P(NetWire, BothGamesEndAsALockstepRunOfTheSameKeys) {
    const WireCase& c = GetParam();
    // Different input delays, 2 for the host and 3 for the joiner, so a mix-up of the two would
    // move keys to other calls and change the final state.
    Pair p(2, 3);
    p.wire_rng.seed(c.seed);
    p.to_join = c.faults;
    p.to_host = c.faults;
    p.host.key_chance = c.key_chance;
    p.join.key_chance = c.key_chance;
    // Different multipliers keep the players from pressing in unison: seed 2 gives 62 for the host
    // and 74 for the joiner.
    p.host.keys_rng.seed(c.seed * 31);
    p.join.keys_rng.seed(c.seed * 37);
    const unsigned long last = 900;
    play_to(p, last, 120000);
    // Asserted first, since play_to also returns on a closed link or at its time limit; the
    // reasons of both sides are printed because either may have ended it.
    ASSERT_TRUE(p.running()) << p.host.link.why << " / " << p.join.link.why;
    // next is the call to be run next, so 901 here means that call 900 was run and no later one.
    ASSERT_EQ(p.host.driver.next, last + 1);
    ASSERT_EQ(p.join.driver.next, last + 1);
    ASSERT_GE(p.host.driver.settled, last);
    ASSERT_GE(p.join.driver.settled, last);
    // Guards against an empty comparison: with hardly any keys the states would agree even if keys
    // were lost or misplaced.
    EXPECT_GT(p.host.scheduled.size(), 20U);
    // Both games are compared with an independent run instead of with each other, so an error that
    // they share would show as well.
    const std::uint64_t lockstep = lockstep_state(p, last);
    EXPECT_EQ(p.host.game.state, lockstep);
    EXPECT_EQ(p.join.game.state, lockstep);
    EXPECT_LE(p.host.longest_datagram, NET_DATAGRAM_LIMIT);
    EXPECT_LE(p.join.longest_datagram, NET_DATAGRAM_LIMIT);
    // These are the host's counters, so the checks below speak of the datagrams on their way to
    // the host. The joiner's direction has the same faults but is not counted here.
    const NetCounters& h = p.host.link.channel.counters;
    if (c.faults.duplicate > 0) {
        EXPECT_GT(h.duplicate, 0U);
    }
    // A datagram overtaken by others counts as reordered or as stale, depending on how far behind
    // it arrives, so the sum is tested.
    if (c.faults.jitter_ms > 16) {
        EXPECT_GT(h.reordered + h.stale, 0U);
    }
    // With this much delay keys arrive after the call they belong to has been run on a prediction.
    // The sum is taken because it does not matter which side had to correct itself.
    if (c.faults.delay_ms >= 30) {
        EXPECT_GT(p.host.driver.rollbacks + p.join.driver.rollbacks, 0U);
        // A correction can reach back no further than a side may run ahead of confirmed keys.
        EXPECT_LE(p.host.driver.longest, static_cast<unsigned long>(NET_PREDICTION_CALLS));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NetWire, ::testing::ValuesIn(WIRE_CASES));

struct SharedCase {
    const char* name;
    int host_delay;
    int join_delay;
};

// Zero delay is the hard case, since a key then acts in the very next call with no time to reach
// the other side. The uneven rows test that each side adds its own delay and not the other's.
const SharedCase SHARED_CASES[] = {
    {"both_delayed_2", 2, 2},
    {"no_delay_on_either_side", 0, 0},
    {"no_delay_on_the_host", 0, 6},
    {"no_delay_on_the_joiner", 10, 0},
};

class NetShared : public ::testing::TestWithParam<SharedCase> {};

// Shared keys from both sides act at the same call in both games, which never run such a call
// again after a correction, and never wait for each other for ever.
TEST_P(NetShared, ActAtTheSameCallOnBothSidesAndNoCorrectionReachesBackAcrossThem) {
    Pair p(GetParam().host_delay, GetParam().join_delay);
    // Loss and 60 ms of delay force rollbacks on purpose; over a perfect wire the claim that no
    // correction crosses a shared key would hold without being tested.
    p.to_join = {0.1, 0, 60, 20};
    p.to_host = {0.1, 0, 60, 20};
    p.host.key_chance = 0.5;
    p.join.key_chance = 0.5;
    // Unequal periods spread the shared keys of the two sides over different calls; 50 and 70 have
    // their first common multiple at 350.
    p.host.shared_period = 50;
    p.join.shared_period = 70;
    play_to(p, 600, 60000);
    ASSERT_TRUE(p.running()) << p.host.link.why << " / " << p.join.link.why;
    // Reaching call 600 within the limit is what shows that the sides do not wait for each other
    // for ever, as a deadlock would leave settled short of it.
    ASSERT_GE(p.host.driver.settled, 600U);
    ASSERT_GE(p.join.driver.settled, 600U);
    // Without at least one rollback the zero counts of shared_again below would prove nothing.
    EXPECT_GT(p.host.driver.rollbacks + p.join.driver.rollbacks, 0U);
    EXPECT_GE(p.host.game.shared_runs, 8U);
    EXPECT_EQ(p.host.game.shared_runs, p.join.game.shared_runs);
    // Counts shared calls run a second time. It must stay zero on both sides, because a shared key
    // is scheduled far enough ahead to be confirmed before its call runs.
    EXPECT_EQ(p.host.game.shared_again, 0U);
    EXPECT_EQ(p.join.game.shared_again, 0U);
    EXPECT_EQ(p.host.game.state, lockstep_state(p, 600));
    EXPECT_EQ(p.join.game.state, lockstep_state(p, 600));
}

INSTANTIATE_TEST_SUITE_P(Table, NetShared, ::testing::ValuesIn(SHARED_CASES));

struct KeyedHashCase {
    const char* name;
    // At most 16, the size of the message buffer in the test. The lengths used cover no bytes, a
    // few, and 15, which is one full eight-byte word and a tail of seven.
    std::size_t length;  // of the message 00 01 02 ...
    std::uint64_t hash;  // SipHash-2-4's under the key 00 01 ... 0f, its eight bytes read low first
};

// SipHash-2-4's published test vectors: a host's tokens of one version stay the tokens of the
// next, whatever computes them.
const KeyedHashCase KEYED_HASH_CASES[] = {
    {"empty", 0, 0x726fdb47dd0e0e31ULL},          {"one_byte", 1, 0x74f839c593dc67fdULL},
    {"two_bytes", 2, 0x0d6c8009d9a94f5aULL},      {"three_bytes", 3, 0x85676696d7fb7e2dULL},
    {"fifteen_bytes", 15, 0xa129ca6149be45e5ULL},
};

class NetKeyedHash : public ::testing::TestWithParam<KeyedHashCase> {};

TEST_P(NetKeyedHash, IsSipHash24) {
    // Filled with its own indices, the message of the published vectors; each case hashes the
    // first length bytes of it.
    std::uint8_t message[16];
    for (std::size_t i = 0; i < sizeof message; ++i) {
        message[i] = static_cast<std::uint8_t>(i);
    }
    // The two words are the key bytes 00 to 07 and 08 to 0f read low byte first, so
    // 0x0706050403020100 stands for 00 01 02 and so on. Swapping the words or their byte order
    // would give other hashes.
    EXPECT_EQ(
        net_keyed_hash(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL, message, GetParam().length),
        GetParam().hash);
}

INSTANTIATE_TEST_SUITE_P(Table, NetKeyedHash, ::testing::ValuesIn(KEYED_HASH_CASES));

TEST(NetUdp, TheHandshakeTellsEachSideTheOthersInputDelay) {
    Pair p(3, 7);
    // Time for the handshake to finish on a wire without faults; running() then confirms that it
    // did.
    p.run(100);
    ASSERT_TRUE(p.running());
    // The values cross over: the host holds the joiner's 7 and the joiner the host's 3. Each side
    // needs the other's delay to know up to which call keys can have been fixed.
    EXPECT_EQ(p.host.link.remote_delay, 7);
    EXPECT_EQ(p.join.link.remote_delay, 3);
}

TEST(NetUdp, AKeyActsAtTheCallItsSideDelaysIt) {
    Pair p(0, 5);
    p.run(100);
    ASSERT_TRUE(p.running());
    const unsigned long host_next = p.host.link.next_call;
    const unsigned long join_next = p.join.link.next_call;
    // The returned number is the call in which the key will act: the side's next call plus its own
    // delay, which is 0 for the host.
    EXPECT_EQ(net_link_local_key(p.host.link, KEY_UP), host_next);
    EXPECT_EQ(net_link_local_key(p.join.link, KEY_W), join_next + 5);
    // A shared key waits a further NET_PREDICTION_CALLS. The other side can be at most that far
    // ahead on predictions, so the key is known on both sides before either runs its call.
    EXPECT_EQ(net_link_local_key(p.join.link, KEY_F5), join_next + 5 + NET_PREDICTION_CALLS);
    // The second argument picks the side: true for this side's own keys, false for the peer's.
    // Null means that the call has no keys, so these lines show that the presses were really
    // stored.
    EXPECT_NE(net_channel_keys(p.host.link.channel, true, host_next), nullptr);
    EXPECT_NE(net_channel_keys(p.join.link.channel, true, join_next + 5), nullptr);
}

TEST(NetUdp, KeysOutsideThisSidesSetAreDroppedBeforeTheyAreSent) {
    Pair p;
    p.run(100);
    ASSERT_TRUE(p.running());
    // The result 0 means that the key was dropped; any other result is the call in which it will
    // act.
    EXPECT_EQ(net_link_local_key(p.join.link, 273), 0U);  // player 1's up, on the joiner
    EXPECT_EQ(net_link_local_key(p.host.link, 119), 0U);  // player 2's up, on the host
    EXPECT_EQ(net_link_local_key(p.host.link, 113), 0U);  // a key the game does not route
    EXPECT_NE(net_link_local_key(p.join.link, 282), 0U);  // F1 is shared
    // With a limit of four this adds three keys, the next press is the fourth and the one after it
    // is refused. The F1 above takes none of these places, since a shared key is scheduled for a
    // later call.
    for (int k = 0; k < NET_KEYS_PER_CALL_LIMIT - 1; ++k) {
        EXPECT_NE(net_link_local_key(p.join.link, 119), 0U);
    }
    EXPECT_NE(net_link_local_key(p.join.link, 115), 0U);
    EXPECT_EQ(net_link_local_key(p.join.link, 115), 0U);  // a fifth key for one call
}

// Feeds text from address to link, returning the answer's length (-1 when none).
int feed(NetLink& link, const std::string& text, const NetAddress& from, std::uint64_t now) {
    NetOutgoing answer;
    // The answer holds something to send only when the call returns true; its length is not read
    // otherwise.
    if (!net_link_receive(link, text.data(), text.size(), from, now, answer)) {
        return -1;
    }
    return answer.length;
}

std::string padded(std::string text, std::size_t length) {
    // The space ends the last field, so the filler becomes a field of its own: a delay of 2 stays
    // 2 and does not turn into "2....". A text already at the wanted length is not cut and still
    // gets the space.
    text += ' ';
    while (text.size() < length) {
        text += '.';
    }
    return text;
}

TEST(NetUdp, AHostRefusesAnotherVersionNamingBothAndGoesOnWaiting) {
    NetLink host;
    // The arguments are the input delay 2, the two words of the token key 1 and 2, and the time 0.
    // Fixed keys keep the test repeatable.
    net_link_host(host, 2, 1, 2, 0);
    const std::string hello = padded("snake-udp 1 0000000000000000 hello 0.0.1 2", NET_HELLO_BYTES);
    NetOutgoing answer;
    ASSERT_TRUE(net_link_receive(host, hello.data(), hello.size(), test_address(9, 9), 0, answer));
    // Source addresses of UDP datagrams can be forged, so a host that answered with more than it
    // got could be used to flood someone else.
    EXPECT_LE(answer.length, static_cast<int>(hello.size()));
    // The prefix up to and including the space after "refuse" is 36 characters long; the version
    // that follows is left out of the comparison.
    EXPECT_EQ(std::string(answer.bytes, 36), "snake-udp 1 0000000000000000 refuse ");
    EXPECT_EQ(host.state, NetLinkState::listening);
    // note_new tells the caller that note holds a line to show. A refusal goes there and not into
    // why, because the host has no session to end and stays listening.
    ASSERT_TRUE(host.note_new);
    EXPECT_EQ(std::string(host.note),
              std::string("refused a player of snake 0.0.1 (protocol 1); this is snake ") +
                  SNAKE_VERSION + " (protocol 1)");
}

TEST(NetUdp, AJoinerRefusedByAnotherVersionNamesBoth) {
    NetLink join;
    const NetAddress host = test_address(1, 1);
    net_link_join(join, host, 2, 0);
    // The refusal carries protocol 4 and must still be understood by a side that speaks protocol
    // 1. If it were skipped as foreign, the joiner would wait out its handshake and report a
    // timeout instead of the version.
    feed(join, "snake-udp 4 0000000000000000 refuse 9.9", host, 10);
    EXPECT_EQ(join.state, NetLinkState::closed);
    EXPECT_EQ(join.end, NetLinkEnd::refused);
    EXPECT_EQ(std::string(join.why),
              std::string("the host runs snake 9.9 (protocol 4); this is snake ") + SNAKE_VERSION +
                  " (protocol 1)");
}

TEST(NetUdp, ASecondJoinerIsToldTheHostIsBusyAndTheSessionGoesOn) {
    Pair p;
    p.run(200);
    ASSERT_TRUE(p.running());
    NetLink second;
    const NetAddress second_address = test_address(3, 3);
    net_link_join(second, p.host.address, 2, p.now);
    NetOutgoing out;
    // Takes the second joiner's hello straight from its link, as the pair carries datagrams
    // between its own two sides.
    ASSERT_TRUE(net_link_output(second, p.now, out));
    NetOutgoing answer;
    ASSERT_TRUE(net_link_receive(p.host.link, out.bytes, static_cast<std::size_t>(out.length),
                                 second_address, p.now, answer));
    EXPECT_LE(answer.length, out.length);
    // Here out is just a place for a possible reply; the point of the call is that the busy answer
    // ends the second link.
    net_link_receive(second, answer.bytes, static_cast<std::size_t>(answer.length), p.host.address,
                     p.now, out);
    EXPECT_EQ(second.end, NetLinkEnd::busy);
    EXPECT_STREQ(second.why, "the host already plays with someone");
    // Running on shows that the stranger's hello did not disturb the host's channel, which belongs
    // to the first joiner's address.
    p.run(500);
    EXPECT_TRUE(p.running());
}

TEST(NetUdp, AJoinerWithoutAnAnswerGivesUpAfterFiveSeconds) {
    NetLink join;
    net_link_join(join, test_address(1, 1), 2, 0);
    int hellos = 0;
    std::uint64_t now = 0;
    for (; now <= 6000 && join.state != NetLinkState::closed; ++now) {
        NetOutgoing out;
        // Drains whatever is due at this millisecond. Asking for output is also what lets the
        // joiner notice that its time is up, since the test makes no other call on it.
        while (net_link_output(join, now, out)) {
            ++hellos;
            EXPECT_EQ(out.length, NET_HELLO_BYTES);
        }
    }
    EXPECT_EQ(join.end, NetLinkEnd::timeout);
    // The loop adds one more millisecond after the pass in which the link closed, so now - 1 is
    // the moment of closing, and it must be exactly the limit.
    EXPECT_EQ(now - 1, static_cast<std::uint64_t>(NET_HANDSHAKE_MS));
    // Hellos at 0, one interval, two intervals and so on, with none at the limit itself, because
    // the link closes there instead of sending.
    EXPECT_EQ(hellos, NET_HANDSHAKE_MS / NET_HANDSHAKE_RESEND_MS);
}

TEST(NetUdp, AHostWhosePlayerNeverStartsEndsTheSessionAfterFiveSeconds) {
    Pair p;
    p.to_host.loss = 1;  // the joiner's hello reaches nobody: answer it by hand
    NetOutgoing hello;
    ASSERT_TRUE(net_link_output(p.join.link, p.now, hello));
    NetOutgoing cookie;
    // The host answers a hello with a token and keeps no slot for it; the joiner must send that
    // token back in its join before the host commits itself.
    ASSERT_TRUE(net_link_receive(p.host.link, hello.bytes, static_cast<std::size_t>(hello.length),
                                 p.join.address, p.now, cookie));
    NetOutgoing join;
    // Taking in the cookie gives the joiner the token. The join datagram itself is then fetched
    // through net_link_output below.
    net_link_receive(p.join.link, cookie.bytes, static_cast<std::size_t>(cookie.length),
                     p.host.address, p.now, join);
    ASSERT_TRUE(net_link_output(p.join.link, p.now, join));
    feed(p.host.link, std::string(join.bytes, static_cast<std::size_t>(join.length)),
         p.join.address, p.now);
    // Between listening and running: the join was accepted and the slot is taken, but no datagram
    // of play has arrived. With all loss towards the host none will.
    EXPECT_EQ(p.host.link.state, NetLinkState::starting);
    const std::uint64_t joined = p.now;
    // The extra second only keeps a failing test from looping for ever; single milliseconds make
    // the elapsed time below exact.
    while (p.host.link.state != NetLinkState::closed && p.now < joined + NET_HANDSHAKE_MS + 1000) {
        p.run(1);
    }
    // The session the join began ends as any other, within a second of its five.
    EXPECT_EQ(p.host.link.end, NetLinkEnd::timeout);
    EXPECT_STREQ(p.host.link.why, "the player sent nothing for 5 seconds after joining");
    EXPECT_LE(p.now - joined, static_cast<std::uint64_t>(NET_HANDSHAKE_MS + 1));
    // The failed start is reported as the end of a session, through end and why, and not as a note
    // about a player turned away.
    EXPECT_FALSE(p.host.link.note_new);
}

// A waiting host names a player it turns away once per address and counts the rest, saying how
// many at most every ten seconds.
TEST(NetUdp, AFloodOfRefusedHellosIsNamedOncePerAddressAndCounted) {
    NetLink host;
    net_link_host(host, 2, 1, 2, 1);
    const std::string hello = padded("snake-udp 1 0000000000000000 hello 0.0.1 2", NET_HELLO_BYTES);
    std::vector<std::string> told;
    std::uint64_t now = 1;
    // 600 frames of 16 ms are 9600 ms, so the whole flood stays within the first telling period
    // and no count is reported during it.
    for (int frame = 0; frame < 600; ++frame, now += 16) {  // about ten seconds of frames
        feed(host, hello, test_address(9, 9), now);
        // Holds in frames 50, 150 and so on up to 550, which adds six hellos from the new
        // addresses 10.9 to 15.9.
        if (frame % 100 == 50) {
            feed(host, hello, test_address(static_cast<std::uint8_t>(10 + frame / 100), 9), now);
        }
        net_link_tick(host, now);
        if (host.note_new) {
            // The reader of the note clears the flag, as the program showing it would; otherwise
            // one line would be collected again in each frame.
            host.note_new = false;
            told.emplace_back(host.note);
        }
    }
    ASSERT_EQ(told.size(), 7U);  // 9.9, and 10.9 .. 15.9 as each first comes
    for (const std::string& line : told) {
        EXPECT_EQ(line.rfind("refused a player of snake 0.0.1 (protocol 1)", 0), 0U) << line;
    }
    // Goes on ticking without new datagrams until the period that began at 1 has passed. The added
    // 16 lets one more frame fall at or after its end.
    for (; now < 1 + NET_REPEATS_TOLD_MS + 16; now += 16) {
        net_link_tick(host, now);
    }
    ASSERT_TRUE(host.note_new);
    // 600 hellos from 9.9 and six from the other addresses make 606, less the seven that were
    // named one by one.
    EXPECT_STREQ(host.note, "turned away 599 more datagrams of players already named");
    host.note_new = false;
    net_link_tick(host, now + NET_REPEATS_TOLD_MS);
    EXPECT_FALSE(host.note_new);  // nothing more to tell
}

// Datagrams from an address that never echoed a token: none holds the host's slot, none is
// answered with more bytes than it had, and none is answered twice.
struct StrangerCase {
    const char* name;
    std::string text;
    // Whether the host sends anything back at all. The length of an answer is checked against the
    // text for each row.
    bool answered;
};

// Hellos may be answered, as that costs the host no slot; a join or play with a token it did not
// give out gets silence. The short hello of version 0.1 has 38 characters, and a refusal spends 36
// before its version, so a version of more than two characters would make the answer longer than
// the question.
const StrangerCase STRANGER_CASES[] = {
    {"padded_hello",
     padded("snake-udp 1 0000000000000000 hello " SNAKE_VERSION " 2", NET_HELLO_BYTES), true},
    {"bare_hello", "snake-udp 1 0000000000000000 hello " SNAKE_VERSION " 2 .", true},
    {"join_with_a_guessed_token",
     padded("snake-udp 1 0123456789abcdef join " SNAKE_VERSION " 2", NET_HELLO_BYTES), false},
    {"keep_alive_play",
     "snake-udp 1 0123456789abcdef play 1 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 "
     "0000000000000000",
     false},
    {"bye", "snake-udp 1 0000000000000000 bye", false},
    {"garbage", std::string(300, 'x'), false},
    {"another_versions_short_hello", "snake-udp 9 0000000000000000 hello 0.1", false},
};

class NetStranger : public ::testing::TestWithParam<StrangerCase> {};

TEST_P(NetStranger, HoldsNoSlotAndGetsNoMoreThanItSent) {
    const StrangerCase& c = GetParam();
    NetLink host;
    net_link_host(host, 2, 5, 6, 0);
    const NetAddress stranger = test_address(66, 6);
    const int answer = feed(host, c.text, stranger, 0);
    EXPECT_EQ(answer >= 0, c.answered);
    // Also holds for the -1 that feed gives when there is no answer, so one check serves all rows.
    EXPECT_LE(answer, static_cast<int>(c.text.size()));
    EXPECT_EQ(host.state, NetLinkState::listening);
    // Ten seconds in steps of 5 ms. A host that remembered the stranger would have a resend or a
    // keep-alive due somewhere in that time.
    for (std::uint64_t now = 0; now < 10000; now += 5) {
        NetOutgoing out;
        EXPECT_FALSE(net_link_output(host, now, out));  // never resent, never kept alive
    }
    EXPECT_EQ(host.state, NetLinkState::listening);
}

INSTANTIATE_TEST_SUITE_P(Table, NetStranger, ::testing::ValuesIn(STRANGER_CASES));

TEST(NetUdp, EveryAnswerOfTheHostFitsInAPaddedHello) {
    NetLink host;
    net_link_host(host, 2, 5, 6, 0);
    const std::string hello =
        padded("snake-udp 1 0000000000000000 hello " SNAKE_VERSION " 2", NET_HELLO_BYTES);
    // A version name of exactly 32 characters, to test a hello with a long version. It must still
    // be refused with an answer and not passed over in silence.
    const std::string other = padded(
        "snake-udp 1 0000000000000000 hello 0.0.0-another.version.of.thirty2 2", NET_HELLO_BYTES);
    // Since the host sends nothing longer than what it received, getting an answer at all shows
    // that the answer fits.
    EXPECT_GE(feed(host, hello, test_address(1, 1), 0), 0);  // cookie
    EXPECT_GE(feed(host, other, test_address(1, 1), 0), 0);  // refuse, the longest answer
}

// A running pair stopped at call 100, and a datagram of the joiner's that the test bends.
struct HostileCase {
    const char* name;
    // Changes one valid datagram in place. It also gets the host's link, so a case can aim at the
    // exact edge of what the host holds.
    void (*bend)(NetDatagram& d, const NetLink& host);
    bool from_third_address;
    // With none the session must survive the datagram, and why must then be empty.
    NetLinkEnd end;
    const char* why;
};

// Appends the keys of one call, which is d.base + offset. The caller must leave room, both among
// the groups and in the codes of the group.
void add_group(NetDatagram& d, unsigned offset, std::initializer_list<int> codes) {
    NetKeyGroup& g = d.groups[d.group_count++];
    g.offset = static_cast<std::uint8_t>(offset);
    g.count = 0;
    for (int code : codes) {
        g.codes[g.count++] = static_cast<std::uint16_t>(code);
    }
}

// The host holds the joiner's keys up to call 102, so an unbent datagram has base 103. Offset 20
// is then call 123, which contradicts nothing held. The limits can be read from the messages: a
// window of 48 calls takes keys up to 150 and refuses 151, and with 12 prediction calls 134 is the
// last call allowed before the digest of 120 is owed.
const HostileCase HOSTILE_CASES[] = {
    {"unchanged", [](NetDatagram&, const NetLink&) {}, false, NetLinkEnd::none, ""},
    {"a_key_of_the_hosts_player",
     [](NetDatagram& d, const NetLink&) { add_group(d, 20, {KEY_UP}); }, false, NetLinkEnd::faulty,
     "faulty datagram: it sends key 273, which is not its player's nor a shared one"},
    {"an_unrouted_key", [](NetDatagram& d, const NetLink&) { add_group(d, 20, {113}); }, false,
     NetLinkEnd::faulty,
     "faulty datagram: it sends key 113, which is not its player's nor a shared one"},
    {"a_shared_key", [](NetDatagram& d, const NetLink&) { add_group(d, 20, {KEY_F1}); }, false,
     NetLinkEnd::none, ""},
    {"keys_for_a_call_it_said_had_none",
     [](NetDatagram& d, const NetLink& h) {
         // Moves the start back to call 102, the last one the host holds as complete and without
         // keys, so the group at offset 0 contradicts it.
         d.base = h.channel.remote_final;
         add_group(d, 0, {KEY_W});
     },
     false, NetLinkEnd::faulty,
     "faulty datagram: it sends keys for call 102, which it said had none"},
    {"an_acknowledgement_beyond_our_keys",
     [](NetDatagram& d, const NetLink& h) { d.ack = h.channel.own_final + 1; }, false,
     NetLinkEnd::faulty,
     "faulty datagram: it acknowledges our keys up to call 103, but they end at 102"},
    {"keys_beyond_its_window",
     [](NetDatagram& d, const NetLink&) { d.final = d.base + NET_WINDOW_CALLS; }, false,
     NetLinkEnd::faulty,
     "faulty datagram: its keys are complete up to call 151, beyond its window"},
    {"keys_starting_after_a_gap",
     [](NetDatagram& d, const NetLink&) {
         // Base moves from 103 to 105, leaving calls 103 and 104 unexplained. final moves along
         // with it, so that the gap is the one thing wrong.
         d.base += 2;
         d.final += 2;
     },
     false, NetLinkEnd::faulty,
     "faulty datagram: its keys start at call 105, but we hold them only up to 102"},
    {"another_delay", [](NetDatagram& d, const NetLink&) { d.delay = 9; }, false,
     NetLinkEnd::faulty, "faulty datagram: its delay 9 is not 2"},
    {"keys_far_past_the_digest_it_owes",
     [](NetDatagram& d, const NetLink&) { d.final = 120 + NET_PREDICTION_CALLS + 2 + 1; }, false,
     NetLinkEnd::faulty,
     "faulty datagram: its keys reach call 135, but its digest of call 120 never came"},
    {"keys_just_short_of_owing_a_digest",
     [](NetDatagram& d, const NetLink&) { d.final = 120 + NET_PREDICTION_CALLS + 2; }, false,
     NetLinkEnd::none, ""},
    {"a_digest_of_a_call_that_is_no_multiple",
     [](NetDatagram& d, const NetLink&) {
         // Digests belong to multiples of 60, so 61 is refused whatever the digest's value is.
         d.digest_call[1] = 61;
         d.digest[1] = 1;
     },
     false, NetLinkEnd::faulty, "faulty datagram: a digest of call 61"},
    {"a_sequence_number_as_far_ahead_as_may_be",
     [](NetDatagram& d, const NetLink& h) { d.seq = h.channel.seq_in + NET_SEQ_JUMP_LIMIT; }, false,
     NetLinkEnd::none, ""},
    {"a_sequence_number_billions_ahead_without_the_token",
     [](NetDatagram& d, const NetLink&) {
         // The same kind of jump with the right token would be faulty. The token is checked first,
         // so a stranger cannot end a session by sending nonsense.
         d.seq += 3000000000UL;
         d.token ^= 1;
     },
     false, NetLinkEnd::none, ""},
    {"a_faulty_datagram_from_a_third_address",
     [](NetDatagram& d, const NetLink&) { add_group(d, 20, {KEY_UP}); }, true, NetLinkEnd::none,
     ""},
    {"another_token",
     [](NetDatagram& d, const NetLink&) {
         d.token ^= 1;
         add_group(d, 20, {KEY_UP});
     },
     false, NetLinkEnd::none, ""},
};

class NetHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(NetHostile, EndsTheSessionOnlyWhenItIsFaulty) {
    const HostileCase& c = GetParam();
    Pair p;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    // 100 calls run plus the joiner's delay of 2. The messages in the table contain numbers that
    // rest on this, so a different start must stop the test here.
    ASSERT_EQ(p.host.link.channel.remote_final, 102U);
    // The latest multiple of 60 up to call 100; the next digest is the one of call 120, which the
    // cases about owed digests use.
    ASSERT_EQ(p.host.link.remote_digest_held, 60U);
    NetDatagram d;
    // Works on a copy, so filling a datagram by hand leaves the real joiner's channel as it was.
    NetLink join_copy = p.join.link;
    net_channel_fill(join_copy.channel, d, p.now);
    // The call, the delay and the digest acknowledgement are set here by hand, as the link's share
    // of the datagram next to what the channel filled in.
    d.call = join_copy.next_call;
    d.delay = 2;
    d.digest_ack = join_copy.remote_digest_held;
    // Puts it ahead of whatever the joiner really sent, so that it is not dropped as a duplicate,
    // yet stays within the allowed jump, as the unchanged case shows. It comes before bend, so a
    // case may still set its own number.
    d.seq += 1000;
    c.bend(d, p.host.link);
    char text[NET_DATAGRAM_LIMIT + 1];
    const int n = net_datagram_format(d, text);
    const NetCounters before = p.host.link.channel.counters;
    feed(p.host.link, std::string(text, static_cast<std::size_t>(n)),
         c.from_third_address ? test_address(3, 3) : p.join.address, p.now);
    EXPECT_EQ(p.host.link.end, c.end);
    EXPECT_STREQ(p.host.link.why, c.why);
    // Surviving is not enough: a datagram with a wrong token must be counted as foreign, which
    // shows that it was dropped and not silently accepted.
    if (c.end == NetLinkEnd::none && d.token != p.host.link.channel.token) {
        EXPECT_EQ(p.host.link.channel.counters.foreign, before.foreign + 1);
    }
    // The right token from another address is foreign too, so the sender must match on both.
    if (c.from_third_address) {
        EXPECT_EQ(p.host.link.channel.counters.foreign, before.foreign + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NetHostile, ::testing::ValuesIn(HOSTILE_CASES));

// A late copy of keys already held is merged; keys that contradict them for the same call are
// faulty.
TEST(NetUdp, OnlyKeysThatContradictKeysHeldForTheSameCallAreFaulty) {
    Pair p;
    p.join.key_chance = 0.5;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    unsigned long call = 0;
    // Keeps the last call with keys of the joiner that the host still holds. Calls without keys
    // give null and are passed over.
    for (unsigned long c = 60; c <= p.host.link.channel.remote_final; ++c) {
        if (net_channel_keys(p.host.link.channel, false, c) != nullptr) {
            call = c;
        }
    }
    ASSERT_NE(call, 0U);
    // A copy and not the pointer, as the channel it points into goes on changing when datagrams
    // are fed.
    const NetCallKeys held = *net_channel_keys(p.host.link.channel, false, call);
    NetDatagram d;
    NetLink join_copy = p.join.link;
    net_channel_fill(join_copy.channel, d, p.now);
    d.call = join_copy.next_call;
    d.delay = 2;
    d.digest_ack = join_copy.remote_digest_held;
    // The datagram now starts at that call and carries one group, at offset 0, with just the keys
    // the host already has.
    d.base = call;
    d.group_count = 0;
    NetKeyGroup& g = d.groups[d.group_count++];
    g.offset = 0;
    g.count = held.count;
    std::memcpy(g.codes, held.codes, sizeof g.codes);
    char text[NET_DATAGRAM_LIMIT + 1];
    d.seq += 1000;
    // Formatting writes into text while the arguments are evaluated, so it is finished before the
    // string copies the characters.
    feed(p.host.link, std::string(text, static_cast<std::size_t>(net_datagram_format(d, text))),
         p.join.address, p.now);
    ASSERT_EQ(p.host.link.state, NetLinkState::running) << p.host.link.why;
    // Swaps the first key for another one of the joiner's own, up for down or any other for up. A
    // key of the wrong player would be faulty for a different reason.
    g.codes[0] = g.codes[0] == KEY_W ? KEY_S : KEY_W;
    // With the same number it would be dropped as a duplicate before its keys were compared.
    d.seq += 1;
    feed(p.host.link, std::string(text, static_cast<std::size_t>(net_datagram_format(d, text))),
         p.join.address, p.now);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::faulty);
    EXPECT_EQ(std::string(p.host.link.why), "faulty datagram: its keys for call " +
                                                std::to_string(call) +
                                                " contradict the keys it sent before");
}

TEST(NetUdp, ABrokenBoundWithTheTokenIsFaultyAndWithoutItIsDropped) {
    Pair p;
    play_to(p, 50, 20000);
    ASSERT_TRUE(p.running());
    char token[17];
    // Sixteen hex digits with leading zeros, as the token field has a fixed width, and one more
    // byte for the end of the string.
    snprintf(token, sizeof token, "%016llx",
             static_cast<unsigned long long>(p.host.link.channel.token));
    // The same body is sent twice and only the token differs, so the different outcomes can come
    // from nothing else.
    const std::string body =
        " play 5000 0 1 2 1 0 2 0 0 0 0 0000000000000000 0 0000000000000000 0:323";
    feed(p.host.link, std::string("snake-udp 1 0000000000000001") + body, p.join.address, p.now);
    EXPECT_EQ(p.host.link.state, NetLinkState::running);
    feed(p.host.link, std::string("snake-udp 1 ") + token + body, p.join.address, p.now);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::faulty);
    EXPECT_NE(std::strstr(p.host.link.why, "KEYS are not"), nullptr);
}

// The joining side's next datagram, a send gap later, with news of its own so that one is due;
// empty when it sends none.
std::string next_join_datagram(Pair& p) {
    NetOutgoing out;
    // Marks something as unsent, and the step of NET_SEND_GAP_MS satisfies the spacing between
    // datagrams. Both are needed for net_link_output to have one due. Each call moves the pair's
    // clock on.
    p.join.link.channel.own_news = true;
    p.now += NET_SEND_GAP_MS;
    if (!net_link_output(p.join.link, p.now, out)) {
        return {};
    }
    return std::string(out.bytes, static_cast<std::size_t>(out.length));
}

TEST(NetUdp, DuplicatedAndStaleDatagramsAreDroppedAndCounted) {
    Pair p;
    p.run(300);
    ASSERT_TRUE(p.running());
    const std::string text = next_join_datagram(p);
    ASSERT_FALSE(text.empty());
    feed(p.host.link, text, p.join.address, p.now);
    // The snapshot is taken after the first copy was accepted, so the later differences come from
    // the repeats.
    const NetCounters once = p.host.link.channel.counters;
    feed(p.host.link, text, p.join.address, p.now);
    EXPECT_EQ(p.host.link.channel.counters.duplicate, once.duplicate + 1);
    // A whole window of newer datagrams pushes the old number out of the range in which single
    // numbers are remembered. The same text is therefore counted as stale the second time and no
    // longer as a duplicate.
    for (int i = 0; i < NET_SEQ_WINDOW; ++i) {
        const std::string next = next_join_datagram(p);
        ASSERT_FALSE(next.empty());
        feed(p.host.link, next, p.join.address, p.now);
    }
    feed(p.host.link, text, p.join.address, p.now);
    EXPECT_EQ(p.host.link.channel.counters.stale, once.stale + 1);
    EXPECT_EQ(p.host.link.state, NetLinkState::running);
}

TEST(NetUdp, AFloodFromThePeerIsCutToTheRateAndCountedWithoutEndingTheSession) {
    Pair p;
    p.run(300);
    ASSERT_TRUE(p.running());
    const std::string text = next_join_datagram(p);
    ASSERT_FALSE(text.empty());
    // The clock stands still during the flood, so no new allowance builds up. Of twice the allowed
    // number at least half must be refused.
    for (int i = 0; i < 2 * NET_RECEIVE_PER_SECOND; ++i) {
        feed(p.host.link, text, p.join.address, p.now);
    }
    const NetCounters& c = p.host.link.channel.counters;
    EXPECT_GE(c.over_rate, static_cast<unsigned long>(NET_RECEIVE_PER_SECOND));
    EXPECT_LE(c.datagrams_received, static_cast<unsigned long>(NET_RECEIVE_PER_SECOND));
    // After the flood the real joiner must get through again; the excess was thrown away and not
    // taken as a fault.
    p.run(1500);
    EXPECT_TRUE(p.running());
}

TEST(NetUdp, TheSideAheadKnowsByHowManyCalls) {
    Pair p;
    // A plain 40 ms each way without loss or jitter, so the estimate is tested on its own.
    p.to_host = {0, 0, 40, 0};
    p.to_join = {0, 0, 40, 0};
    p.run(1000);
    ASSERT_TRUE(p.running());
    EXPECT_LE(std::abs(net_link_calls_ahead(p.host.link)), 2);
    // The joiner stops for a while; the host runs on to the end of its window.
    p.join.stop_at = p.join.driver.next;
    p.run(500);
    // The sign tells who is ahead: positive on the host, which ran on to the end of its prediction
    // window, and negative on the joiner that stopped. With 12 prediction calls the bound is 10 on
    // each side.
    EXPECT_GE(net_link_calls_ahead(p.host.link), NET_PREDICTION_CALLS - 2);
    EXPECT_LE(net_link_calls_ahead(p.join.link), -(NET_PREDICTION_CALLS - 2));
}

// A sequence number far beyond anything a peer can send would make every real datagram after it
// stale: with the session's token it is faulty and named.
TEST(NetUdp, ASequenceNumberJumpingByBillionsIsFaultyAndNamed) {
    Pair p;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    NetDatagram d;
    const std::string text = next_join_datagram(p);
    ASSERT_EQ(net_datagram_parse(text.data(), text.size(), d, nullptr), NetParse::ok);
    // The message names both the number and the jump, so the last one taken is read beforehand and
    // the expected text is built from it.
    const unsigned long last = p.host.link.channel.seq_in;
    d.seq = last + 3000000000UL;
    char bytes[NET_DATAGRAM_LIMIT + 1];
    const int n = net_datagram_format(d, bytes);
    feed(p.host.link, std::string(bytes, static_cast<std::size_t>(n)), p.join.address, p.now);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::faulty);
    char why[NET_LINK_WHY_LIMIT];
    snprintf(why, sizeof why,
             "faulty datagram: its sequence number %lu jumps 3000000000 past the last one taken "
             "(%lu)",
             d.seq, last);
    EXPECT_STREQ(p.host.link.why, why);
}

// A peer whose datagrams name a rising call but complete no keys makes no progress: the session
// ends as stalled, as when the call stands still.
TEST(NetUdp, APeerWhoseCallRisesWithoutKeysStallsTheSession) {
    Pair p;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    // next_join_datagram below still works, as it asks the link directly and does not need the
    // joiner's side to run.
    p.join.frozen = true;  // the real joiner stops; the test speaks for it
    NetDatagram d;
    const std::string text = next_join_datagram(p);
    ASSERT_EQ(net_datagram_parse(text.data(), text.size(), d, nullptr), NetParse::ok);
    const std::uint64_t began = p.now;
    while (p.host.link.state == NetLinkState::running && p.now < began + 2 * NET_STALL_MS) {
        // The number and the call rise but final stays as parsed, so the host sees fresh datagrams
        // that complete no further keys.
        ++d.seq;
        ++d.call;
        // Keeps the acknowledgements up to date, so that the lack of keys is the one thing left to
        // end the session.
        d.seq_ack = p.host.link.channel.seq_out;
        char bytes[NET_DATAGRAM_LIMIT + 1];
        const int n = net_datagram_format(d, bytes);
        feed(p.host.link, std::string(bytes, static_cast<std::size_t>(n)), p.join.address, p.now);
        // Ten datagrams a second rule out an end by silence; the loop's bound of twice the stall
        // time merely stops a failing test.
        p.run(100);
    }
    EXPECT_EQ(p.host.link.end, NetLinkEnd::stalled) << p.host.link.why;
    EXPECT_LE(p.now - began, static_cast<std::uint64_t>(NET_STALL_MS + 1000));
}

// A side that was stopped for longer than the silence says so itself, instead of blaming the
// other side, which ends for the silence.
TEST(NetUdp, ASideStoppedForEightSecondsSaysItStoodStill) {
    Pair p;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    // Both games stop, so no call is run during the gap and what follows depends on the links
    // alone.
    p.host.stop_at = 0;
    p.join.stop_at = 0;
    p.join.frozen = true;
    p.run(8000);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::silent);
    p.join.frozen = false;
    p.run(50);
    // On waking the joiner has heard nothing for 8 seconds either, so it must notice the gap in
    // its own clock before it judges the other side's silence.
    EXPECT_EQ(p.join.link.end, NetLinkEnd::stood_still);
    EXPECT_STREQ(p.join.link.why,
                 "this side stood still for 8 seconds (stopped, or its clock jumped)");
}

// The clock waits: over a window of samples the jitter of the way evens out, so that a side
// waits for the other's clock only when it really runs ahead.
struct ClockCase {
    const char* name;
    std::uint64_t join_frame_us;  // the host's frames are 16667 us apart: 60 a second
    unsigned long most_waits;     // by either side over the 30 s after the first 10
};

// A frame of 16584 us gives about 60.3 calls a second, some nine too many in the 30 seconds
// measured. Waits of that order are needed, and 16 leaves room for jitter.
const ClockCase CLOCK_CASES[] = {
    {"same_clocks", 16667, 2},
    {"joiner_half_a_per_cent_fast", 16584, 16},  // 0.3 calls a second ahead
};

class NetClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(NetClock, AtOneHundredAndFiftyMillisecondsEachWayBothSidesStayInStepWithFewWaits) {
    const ClockCase& c = GetParam();
    Pair p;
    p.to_join = {0.05, 0, 130, 40};
    p.to_host = {0.05, 0, 130, 40};
    for (Side* side : {&p.host, &p.join}) {
        side->clock_waits = true;
        side->key_chance = 0.2;
        side->frame_us = 16667;
    }
    // Set after the loop, which gave both sides the same frame length.
    p.join.frame_us = c.join_frame_us;
    // The first ten seconds fill the window of samples and settle the start; the counts taken
    // after them leave that time out.
    p.run(10000);
    ASSERT_TRUE(p.running());
    const unsigned long host_waits = p.host.waited;
    const unsigned long join_waits = p.join.waited;
    const unsigned long host_calls = p.host.driver.next;
    long furthest = 0;
    for (int second = 0; second < 30; ++second) {
        p.run(1000);
        ASSERT_TRUE(p.running()) << p.host.link.why << " / " << p.join.link.why;
        const long apart =
            static_cast<long>(p.join.driver.next) - static_cast<long>(p.host.driver.next);
        furthest = std::max(furthest, std::abs(apart));
    }
    EXPECT_LE(p.host.waited - host_waits, c.most_waits);
    EXPECT_LE(p.join.waited - join_waits, c.most_waits);
    if (c.join_frame_us < 16667) {
        // Around nine waits are expected from the faster clock, so fewer than four would mean that
        // something else keeps the sides together.
        EXPECT_GE(p.join.waited - join_waits, 4U);  // the fast side is the one that waits
    }
    EXPECT_LE(furthest, 4);  // in step within a few calls, at any second
    // At least 59.8 calls a second on the side with the slower clock.
    EXPECT_GE(p.host.driver.next - host_calls, 30U * 598 / 10);
}

INSTANTIATE_TEST_SUITE_P(Table, NetClock, ::testing::ValuesIn(CLOCK_CASES));

TEST(NetUdp, KeepAlivesWithoutProgressEndTheSessionAfterFiveSeconds) {
    Pair p;
    play_to(p, 100, 20000);
    ASSERT_TRUE(p.running());
    // Silence is not the reason here, as keep-alives still arrive. It is the lack of new keys that
    // counts.
    p.run(NET_STALL_MS + 500);  // both stay at call 100, only keep-alives go
    EXPECT_EQ(p.host.link.end, NetLinkEnd::stalled);
    EXPECT_STREQ(p.host.link.why, "the other side sent no keys for 5 seconds");
}

TEST(NetUdp, BothPausedGamesWaitAsLongAsTheyLikeAndGoOnTogether) {
    Pair p;
    play_to(p, 100, 20000);
    // Call 101 is the one after the last call run. Both sides pause in the same call, and this
    // suspends the stall limit that ends the session in the test before.
    net_link_pause(p.host.link, 101);
    net_link_pause(p.join.link, 101);
    p.run(3 * NET_STALL_MS);
    ASSERT_TRUE(p.running()) << p.host.link.why;
    // One side going on is enough; the message must reach the host, which can then go on as well.
    net_link_go_on(p.join.link);
    p.run(100);
    EXPECT_TRUE(net_link_other_went_on(p.host.link));
}

TEST(NetUdp, ASilentPeerEndsTheSessionAfterFiveSeconds) {
    Pair p;
    p.run(300);
    ASSERT_TRUE(p.running());
    // Cuts one direction only. The host goes on sending and still ends for what it does not
    // receive.
    p.to_host.loss = 1;
    p.run(NET_UDP_SILENCE_MS + 100);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::silent);
}

TEST(NetUdp, TheByteCountersCountOnlyThisSession) {
    Pair p;
    // A refused hello before the session. Its NET_HELLO_BYTES must not turn up in the session's
    // count.
    feed(p.host.link, padded("snake-udp 1 0000000000000000 hello 0.0.1 2", NET_HELLO_BYTES),
         test_address(9, 9), p.now);
    p.join.key_chance = 0.3;
    play_to(p, 200, 20000);
    ASSERT_TRUE(p.running());
    EXPECT_EQ(p.host.link.channel.counters.bytes_received, p.peer_bytes_to_host);
    // Keeps the equality above from being met by two zeros.
    EXPECT_GT(p.peer_bytes_to_host, 0U);
}

TEST(NetUdp, LeavingSaysByeAndTheOtherSideEnds) {
    Pair p;
    p.run(300);
    net_link_leave(p.join.link);
    // The leaving side ends at once, without waiting for the bye to arrive.
    EXPECT_EQ(p.join.link.end, NetLinkEnd::quit);
    p.run(50);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::left);
}

// Games that part, by a change in one game or a key changed in transit.
void change_up_to_down(NetOutgoing& out) {
    NetDatagram d;
    if (net_datagram_parse(out.bytes, static_cast<std::size_t>(out.length), d, nullptr) !=
            NetParse::ok ||
        d.kind != NetUdpKind::play) {
        return;
    }
    for (int g = 0; g < d.group_count; ++g) {
        for (int k = 0; k < d.groups[g].count; ++k) {
            if (d.groups[g].codes[k] == KEY_UP) {
                d.groups[g].codes[k] = KEY_DOWN;
            }
        }
    }
    // Formatted back into the same buffer, with the length taken anew from the result.
    out.length = net_datagram_format(d, out.bytes);
}

TEST(NetUdp, GamesThatPartEndOnBothSidesNamingTheCall) {
    Pair p;
    // The change comes after the digest of call 60, so the first digest that can show it is that
    // of call 120.
    p.join.game.part_at = 90;
    play_to(p, 400, 30000);
    // play_to stops as soon as one side has closed; the extra time lets the other side learn of
    // the mismatch too.
    p.run(200);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::mismatch);
    EXPECT_EQ(p.join.link.end, NetLinkEnd::mismatch);
    EXPECT_NE(std::strstr(p.host.link.why, "differ at call 120"), nullptr) << p.host.link.why;
    EXPECT_NE(std::strstr(p.join.link.why, "differ at call 120"), nullptr) << p.join.link.why;
}

TEST(NetUdp, AKeyChangedInTransitIsCaughtByTheDigests) {
    Pair p;
    p.tamper = change_up_to_down;
    p.to_join = {0.05, 0, 20, 10};
    // Frequent keys make sure that some of the host's are up, as tamper changes nothing else.
    p.host.key_chance = 0.5;
    play_to(p, 600, 30000);
    p.run(300);
    EXPECT_EQ(p.host.link.end, NetLinkEnd::mismatch) << p.host.link.why;
    EXPECT_EQ(p.join.link.end, NetLinkEnd::mismatch) << p.join.link.why;
}

}  // namespace

namespace {

// Waits at most a second for a datagram on fd.
long receive_within_a_second(int fd, char (&bytes)[NET_DATAGRAM_LIMIT + 1], NetAddress& from) {
    // A hundred waits of at most 10 ms each. Reading comes before waiting, so a datagram that is
    // already there is taken without delay, and 0 is returned when none came.
    for (int tries = 0; tries < 100; ++tries) {
        const long n = net_udp_receive(fd, bytes, NET_DATAGRAM_LIMIT, from);
        if (n > 0) {
            return n;
        }
        net_wait_readable(fd, 10);
    }
    return 0;
}

class NetUdpSockets : public ::testing::TestWithParam<const char*> {};

// A host and a joiner over the loopback interface, through the real socket layer: the
// handshake completes and the host sees the joiner at one unchanging address.
TEST_P(NetUdpSockets, AHandshakeOverTheLoopbackInterface) {
    char why[NET_WHY_LIMIT] = {};
    // Port 0 lets the system choose a free one, which is then read back; a fixed port could clash
    // with another program. The same host socket serves both address families of the table.
    int host_fd = net_udp_open(0, why);
    ASSERT_GE(host_fd, 0) << why;
    const int port = net_bound_port(host_fd);
    ASSERT_GT(port, 0);
    NetAddress host_address;
    int join_fd = net_udp_open_to(GetParam(), port, host_address, why);
    // A machine without IPv6 skips that row and does not fail it. The host's socket is closed
    // first, as the skip leaves the test.
    if (join_fd < 0) {
        net_close(host_fd);
        GTEST_SKIP() << "no " << GetParam() << " here: " << why;
    }
    std::uint64_t key[2];
    net_random_key(key);
    NetLink host;
    NetLink join;
    net_link_host(host, 2, key[0], key[1], 0);
    net_link_join(join, host_address, 4, 0);
    char bytes[NET_DATAGRAM_LIMIT + 1];
    NetAddress first_from;
    // The links get a clock of their own that moves 10 ms a round. Real waiting on the sockets
    // therefore does not count against their handshake limit, and 200 rounds are the most.
    for (std::uint64_t now = 0; now < 2000 && join.state != NetLinkState::running; now += 10) {
        NetOutgoing out;
        while (net_link_output(join, now, out)) {
            ASSERT_TRUE(
                net_udp_send(join_fd, out.bytes, static_cast<std::size_t>(out.length), out.to));
        }
        NetAddress from;
        const long n = receive_within_a_second(host_fd, bytes, from);
        if (n > 0) {
            // A length of 0 means that no address has been kept yet.
            if (first_from.length == 0) {
                first_from = from;
            }
            // The host ties a session to the joiner's address, so one that changed between
            // datagrams would be taken for a stranger's.
            EXPECT_TRUE(net_same_address(from, first_from));
            NetOutgoing answer;
            if (net_link_receive(host, bytes, static_cast<std::size_t>(n), from, now, answer)) {
                net_udp_send(host_fd, answer.bytes, static_cast<std::size_t>(answer.length),
                             answer.to);
            }
        }
        while (net_link_output(host, now, out)) {
            net_udp_send(host_fd, out.bytes, static_cast<std::size_t>(out.length), out.to);
        }
        NetAddress back;
        const long m = receive_within_a_second(join_fd, bytes, back);
        if (m > 0) {
            EXPECT_TRUE(net_same_address(back, host_address));
            net_link_receive(join, bytes, static_cast<std::size_t>(m), back, now, out);
        }
    }
    EXPECT_EQ(join.state, NetLinkState::running) << join.why;
    EXPECT_EQ(host.remote_delay, 4);
    EXPECT_EQ(join.remote_delay, 2);
    net_close(host_fd);
    net_close(join_fd);
}

INSTANTIATE_TEST_SUITE_P(Families, NetUdpSockets, ::testing::Values("127.0.0.1", "::1"));

}  // namespace

namespace {

// A port held by one host is refused to a second, which names it.
TEST(NetUdpSocketLayer, ASecondHostOnTheSamePortFailsNamingIt) {
    char why[NET_WHY_LIMIT] = {};
    int first = net_udp_open(0, why);
    ASSERT_GE(first, 0) << why;
    const int port = net_bound_port(first);
    int second = net_udp_open(port, why);
    EXPECT_LT(second, 0);
    char expected[64];
    snprintf(expected, sizeof expected, "cannot open UDP port %d: ", port);
    // Only the beginning is compared, since the system's own reason after the colon differs
    // between platforms.
    EXPECT_EQ(std::string(why).rfind(expected, 0), 0U) << why;
    net_close(second);
    net_close(first);
}

// A joiner towards a port where nothing listens learns it from the system at once, long before
// the handshake's five seconds.
TEST(NetUdpSocketLayer, AJoinerTowardsAClosedPortIsToldAtOnce) {
    char why[NET_WHY_LIMIT] = {};
    // Opening and closing a socket finds a port that was free a moment ago, which is better than
    // guessing one.
    int probe = net_udp_open(0, why);
    ASSERT_GE(probe, 0) << why;
    const int port = net_bound_port(probe);
    net_close(probe);  // nothing listens there now
    NetAddress to;
    int fd = net_udp_open_to("127.0.0.1", port, to, why);
    ASSERT_GE(fd, 0) << why;
    NetLink join;
    const std::uint64_t began = net_now_ms();
    net_link_join(join, to, 2, began);
    // A hundred steps of up to 10 ms are about a second of real time, well below the handshake
    // limit. An end found here is therefore the system's refusal and not the timeout.
    for (int step = 0; step < 100 && join.state != NetLinkState::closed; ++step) {
        // The refusal is the answer to a datagram sent, so there must be a send before the receive
        // can report it.
        net_pump_send(join, fd, net_now_ms());
        net_wait_readable(fd, 10);
        net_pump_receive(join, fd, 16, net_now_ms());
    }
    EXPECT_EQ(join.end, NetLinkEnd::port_closed) << join.why;
    EXPECT_STREQ(join.why, "nothing listens on that port (the host's system refused the datagram)");
    net_close(fd);
}

// Sends an empty datagram from fd to to.
void send_empty(int fd, const NetAddress& to) {
    // UDP allows a datagram without any payload. Receiving it gives a length of 0, which a reader
    // could mistake for nothing left to read.
    sendto(fd, "", 0, 0, reinterpret_cast<const sockaddr*>(to.bytes), to.length);
}

// An empty datagram is a stranger's like any other: reading goes on past it, on both sides, so
// that empty datagrams before every real one neither keep a joiner out nor slow a game down.
TEST(NetUdpSocketLayer, EmptyDatagramsAreCountedAndReadingGoesOnOnBothSides) {
    char why[NET_WHY_LIMIT] = {};
    int host_fd = net_udp_open(0, why);
    ASSERT_GE(host_fd, 0) << why;
    NetAddress host_address;
    int join_fd = net_udp_open_to("127.0.0.1", net_bound_port(host_fd), host_address, why);
    ASSERT_GE(join_fd, 0) << why;
    NetAddress stranger_to_host;
    int stranger_fd = net_udp_open_to("127.0.0.1", net_bound_port(host_fd), stranger_to_host, why);
    ASSERT_GE(stranger_fd, 0) << why;
    std::uint64_t key[2];
    net_random_key(key);
    NetLink host;
    NetLink join;
    net_link_host(host, 2, key[0], key[1], 1);
    net_link_join(join, host_address, 2, 1);
    constexpr int EMPTIES = 20;
    std::uint64_t now = 1;
    unsigned long host_digests = 0;
    unsigned long join_digests = 0;
    for (int frame = 0; frame < 300; ++frame, now += 16) {
        // Before each frame's datagrams, empty ones: from a stranger to the host, and from the
        // host's own port to the joiner (whose socket takes no other address's).
        for (int k = 0; k < EMPTIES; ++k) {
            send_empty(stranger_fd, stranger_to_host);
            // The host has no peer address before a joiner is accepted, so until then there is
            // nowhere to send these.
            if (host.state != NetLinkState::listening) {
                send_empty(host_fd, host.channel.peer);
            }
        }
        // The order lets a datagram cross and be answered within one frame: the joiner sends, the
        // host reads and sends, the joiner reads. The empty ones sent before are in front of the
        // real ones in each queue.
        net_pump_send(join, join_fd, now);
        net_wait_readable(host_fd, 100);
        net_pump_receive(host, host_fd, 256, now);
        net_pump_send(host, host_fd, now);
        net_wait_readable(join_fd, 100);
        net_pump_receive(join, join_fd, 256, now);
        for (NetLink* side : {&host, &join}) {
            if (net_link_can_begin(*side)) {
                net_link_begin_call(*side);
            }
            // Both games alike: the same digest of every 60th call once it is confirmed.
            const unsigned long due =
                (net_link_confirmed(*side) + 1) / NET_UDP_DIGEST_CALLS * NET_UDP_DIGEST_CALLS;
            unsigned long& given = side == &host ? host_digests : join_digests;
            // Each digest is given once, and not before its call has begun. Leaving digests out
            // would end the session, as a side whose keys run far past an owed digest is faulty.
            if (due > given && due < side->next_call) {
                net_link_digest(*side, due, 42);
                given = due;
            }
        }
    }
    EXPECT_EQ(host.state, NetLinkState::running) << host.why;
    EXPECT_EQ(join.state, NetLinkState::running) << join.why;
    // 300 frames leave 50 for the handshake and for frames in which no call could begin.
    EXPECT_GT(host.next_call, 250U);  // a call nearly every frame
    EXPECT_GT(join.next_call, 250U);
    // 20 empties in 300 frames are 6000 for the host. The bound of 5000 leaves room for a late
    // start on the joiner's side and for datagrams the system drops.
    EXPECT_GE(host.channel.counters.foreign, 250U * EMPTIES);
    EXPECT_GE(join.channel.counters.foreign, 250U * EMPTIES);
    net_close(stranger_fd);
    net_close(join_fd);
    net_close(host_fd);
}

}  // namespace

namespace {

// The join command a waiting host shows for each of its addresses reads back as the address.
struct JoinCommandCase {
    const char* name;
    const char* address;
    int port;
    const char* command;
};

// The default port is left out of the command. IPv6 addresses need the brackets because their own
// colons could not be told from the one before the port.
const JoinCommandCase JOIN_COMMAND_CASES[] = {
    {"ipv4_on_the_default_port", "192.0.2.2", NET_DEFAULT_PORT, "snake --join 192.0.2.2"},
    {"ipv4_on_another_port", "192.0.2.2", 27777, "snake --join 192.0.2.2:27777"},
    {"ipv6_in_brackets", "2001:db8::2", NET_DEFAULT_PORT, "snake --join [2001:db8::2]"},
    {"ipv6_on_another_port", "2001:db8::2", 27777, "snake --join [2001:db8::2]:27777"},
};

class NetJoinCommand : public ::testing::TestWithParam<JoinCommandCase> {};

TEST_P(NetJoinCommand, NamesTheAddressAsTheJoinOptionReadsIt) {
    const JoinCommandCase& c = GetParam();
    char command[NET_WHY_LIMIT];
    net_join_command(c.address, c.port, command);
    EXPECT_STREQ(command, c.command);
    char host[NET_WHY_LIMIT];
    // Starts at 0, so for commands without a port the default must come from net_split_address.
    int port = 0;
    // Skips the fixed words and reads the rest back, so that writing and reading are tested
    // against each other and not just against the table.
    ASSERT_TRUE(net_split_address(command + std::strlen("snake --join "), host, port));
    EXPECT_STREQ(host, c.address);
    EXPECT_EQ(port, c.port);
}

INSTANTIATE_TEST_SUITE_P(Table, NetJoinCommand, ::testing::ValuesIn(JOIN_COMMAND_CASES));

}  // namespace
