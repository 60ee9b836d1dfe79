// Tests of the network play session over the loopback interface: two sessions in two threads
// playing call by call, and a hand-driven peer that breaks the protocol on purpose.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "case_names.h"
#include "net_session.h"
#include "net_test_peer.h"
#include "version.h"

namespace {

using case_names::PrintTo;

constexpr std::uint64_t WAIT_LIMIT_MS = 3000;

// Polls s until done(s) holds or the wait limit passes.
template <typename Done>
bool poll_until(NetSession& s, Done done) {
    const std::uint64_t deadline = net_now_ms() + WAIT_LIMIT_MS;
    while (!done(s)) {
        if (net_now_ms() > deadline) {
            return false;
        }
        net_poll(s, net_now_ms());
        net_wait(s, 5);
    }
    return true;
}

bool is_running(const NetSession& s) {
    return s.state == NetState::running;
}
bool is_closed(const NetSession& s) {
    return s.state == NetState::closed;
}

// A key that one side takes in during a call.
struct TakenKey {
    unsigned long call;
    int code;
};

// One side of a test game: the keys it takes in, and what it saw call by call. Its "state" is a
// hash of every key fed to it so far; fault_call changes it on this side only.
struct Side {
    NetSession s;
    std::vector<TakenKey> script;
    unsigned long calls = 0;
    unsigned long fault_call = 0;
    std::map<unsigned long, std::vector<int>> fed;  // the keys of each call that had any
    unsigned long last_call = 0;
    // Pauses (a fed NET_PAUSE_CODE): the calls this side ends after so many milliseconds; in
    // any other it waits for the other side to go on.
    std::map<unsigned long, std::uint64_t> resume_after_ms;
    std::vector<unsigned long> paused_in;
};

// Pauses side in the current call as the game does: serves the session until this side goes on
// (after resume_after_ms) or the other side does. False when the session ended.
bool pause(Side& side, unsigned long call) {
    side.paused_in.push_back(call);
    const auto own = side.resume_after_ms.find(call);
    const bool goes_on = own != side.resume_after_ms.end();
    const std::uint64_t until = net_now_ms() + (goes_on ? own->second : 2 * NET_SILENCE_MS);
    while (!is_closed(side.s) && net_now_ms() < until && (goes_on || !net_resume_came(side.s))) {
        net_wait(side.s, 20);
        net_poll(side.s, net_now_ms());
    }
    if (goes_on) {
        net_send_resume(side.s, net_now_ms());
    }
    return is_running(side.s) && (goes_on || net_resume_came(side.s));
}

void play(Side& side) {
    if (!poll_until(side.s, is_running)) {
        return;
    }
    std::uint64_t state = 1;
    for (unsigned long call = 1; call <= side.calls; ++call) {
        if (call == side.fault_call) {
            state ^= 0x5a5a;
        }
        net_begin_call(side.s, call, state, net_now_ms());
        if (!poll_until(side.s,
                        [](const NetSession& s) { return net_call_ready(s) || is_closed(s); }) ||
            is_closed(side.s)) {
            return;
        }
        int keys[2 * NET_KEYS_PER_CALL];
        const int n = net_take_keys(side.s, keys, 2 * NET_KEYS_PER_CALL);
        for (int k = 0; k < n; ++k) {
            side.fed[call].push_back(keys[k]);
            state = state * 1099511628211ULL + static_cast<std::uint64_t>(keys[k]);
        }
        if (side.fed.contains(call) && side.fed[call].front() == NET_PAUSE_CODE &&
            !pause(side, call)) {
            return;
        }
        for (const TakenKey& key : side.script) {
            if (key.call == call) {
                net_send_key(side.s, key.code, net_now_ms());
            }
        }
        net_poll(side.s, net_now_ms());
        side.last_call = call;
    }
}

// Starts a host on a port of the system's choice and a join side connected to it through
// address, and plays both to their ends in two threads.
void play_pair(Side& host, Side& join, const char* address = "127.0.0.1") {
    ASSERT_TRUE(net_host(host.s, 0, net_now_ms())) << host.s.why;
    const int port = net_bound_port(host.s.listen_fd);
    std::thread host_thread([&host] { play(host); });
    std::thread join_thread([&join, address, port] {
        if (net_join(join.s, address, port, net_now_ms())) {
            play(join);
        }
    });
    host_thread.join();
    join_thread.join();
}

TEST(Session, BothSidesFeedTheSameKeysIntoTheSameCallsHostFirst) {
    Side host;
    Side join;
    host.calls = join.calls = 200;
    host.script = {{5, 273}, {5, 274}, {150, 286}};
    join.script = {{5, 119}, {10, 282}, {150, 115}};
    play_pair(host, join);
    ASSERT_EQ(host.last_call, 200u) << host.s.why;
    ASSERT_EQ(join.last_call, 200u) << join.s.why;
    const unsigned long d = static_cast<unsigned long>(host.s.delay);
    EXPECT_EQ(join.s.delay, host.s.delay);
    EXPECT_GE(host.s.delay, NET_MIN_DELAY);
    const std::map<unsigned long, std::vector<int>> expected = {
        {5 + d, {273, 274, 119}}, {10 + d, {282}}, {150 + d, {286, 115}}};
    EXPECT_EQ(host.fed, expected);
    EXPECT_EQ(join.fed, expected);
    EXPECT_EQ(host.s.end, NetEnd::none);
    EXPECT_EQ(join.s.end, NetEnd::none);
    net_drop(host.s);
    net_drop(join.s);
}

// A pause taken on one side stops both in the same call; the other side's resume ends both,
// and keep-alives carry a pause longer than the silence that ends a session.
TEST(Session, APauseStopsBothSidesInTheSameCallAndEitherSideGoesOnForBoth) {
    Side host;
    Side join;
    host.calls = join.calls = 90;
    host.script = {{10, NET_PAUSE_CODE}};
    join.script = {{40, NET_PAUSE_CODE}};
    const unsigned long d = NET_MIN_DELAY;  // the loopback's round trip gives the least delay
    join.resume_after_ms = {{10 + d, NET_SILENCE_MS + 500}};
    host.resume_after_ms = {{40 + d, 100}};
    play_pair(host, join);
    ASSERT_EQ(static_cast<unsigned long>(host.s.delay), d);
    EXPECT_EQ(host.last_call, 90u) << host.s.why;
    EXPECT_EQ(join.last_call, 90u) << join.s.why;
    const std::vector<unsigned long> pauses = {10 + d, 40 + d};
    EXPECT_EQ(host.paused_in, pauses);
    EXPECT_EQ(join.paused_in, pauses);
    EXPECT_EQ(host.s.end, NetEnd::none) << host.s.why;
    EXPECT_EQ(join.s.end, NetEnd::none) << join.s.why;
    net_drop(host.s);
    net_drop(join.s);
}

TEST(Session, JoinsOverIpv6) {
    Side host;
    Side join;
    host.calls = join.calls = 30;
    join.script = {{3, 100}};
    play_pair(host, join, "::1");
    if (join.s.end == NetEnd::failed) {
        GTEST_SKIP() << "no IPv6 loopback here: " << join.s.why;
    }
    ASSERT_EQ(join.last_call, 30u) << join.s.why;
    EXPECT_EQ(host.fed, join.fed);
    EXPECT_EQ(host.fed.size(), 1u);
    net_drop(host.s);
    net_drop(join.s);
}

TEST(Session, ADigestMismatchEndsBothSidesNamingTheCall) {
    Side host;
    Side join;
    host.calls = join.calls = 400;
    join.fault_call = 100;  // the join side's state changes; the next digest is at call 120
    play_pair(host, join);
    for (const Side* side : {&host, &join}) {
        EXPECT_EQ(side->s.end, NetEnd::mismatch) << side->s.why;
        EXPECT_NE(std::strstr(side->s.why, "differ at call 120"), nullptr) << side->s.why;
        EXPECT_GE(side->last_call, 119u);
        EXPECT_LT(side->last_call, 120u + NET_MAX_DELAY);
    }
}

// How the joining side goes, and what the host then says.
struct LeaveCase {
    const char* name;
    void (*leave)(NetSession&);
    const char* host_says;
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(Leaving, EndsTheOtherSidesSessionAsLeft) {
    Side host;
    Side join;
    host.calls = 1000;
    join.calls = 50;
    ASSERT_TRUE(net_host(host.s, 0, net_now_ms()));
    const int port = net_bound_port(host.s.listen_fd);
    std::thread host_thread([&host] { play(host); });
    ASSERT_TRUE(net_join(join.s, "127.0.0.1", port, net_now_ms()));
    play(join);
    GetParam().leave(join.s);
    host_thread.join();
    EXPECT_EQ(host.s.end, NetEnd::left);
    EXPECT_STREQ(host.s.why, GetParam().host_says);
    EXPECT_LT(host.last_call, 50u + NET_MAX_DELAY);
}

INSTANTIATE_TEST_SUITE_P(Table, Leaving,
                         ::testing::Values(LeaveCase{"saying bye", net_leave,
                                                     "the other player left the game"},
                                           LeaveCase{"closing the connection", net_drop,
                                                     "the other player closed the connection"}));

// A host session with a hand-driven player that has answered the handshake; delay is the
// host's.
struct HostWithPeer {
    NetSession s;
    int peer = -1;
    int delay = 0;
    ~HostWithPeer() {
        peer_close(peer);
        net_drop(s);
    }
};

// Connects a hand-driven player of version to a new host and shakes hands; returns the host's
// start line.
std::string connect_peer(HostWithPeer& h, const std::string& version) {
    if (!net_host(h.s, 0, net_now_ms())) {
        return "";
    }
    h.peer = peer_connect(net_bound_port(h.s.listen_fd));
    std::string start;
    std::thread peer_thread(
        [&h, &start, version] { start = peer_join_handshake(h.peer, version); });
    poll_until(h.s, [](const NetSession& s) { return is_running(s) || s.refusal_noted; });
    peer_thread.join();
    if (start.size() > 6) {
        h.delay = std::stoi(start.substr(6));
    }
    return start;
}

TEST(Hostile, SilenceForFiveSecondsEndsTheSession) {
    HostWithPeer h;
    ASSERT_FALSE(connect_peer(h, SNAKE_VERSION).empty());
    const std::uint64_t now = net_now_ms();
    net_poll(h.s, now + NET_SILENCE_MS - 100);
    EXPECT_TRUE(is_running(h.s)) << h.s.why;
    net_poll(h.s, now + NET_SILENCE_MS + 1);
    EXPECT_EQ(h.s.end, NetEnd::silent);
    EXPECT_STREQ(h.s.why, "the other player sent nothing for 5 seconds");
}

TEST(Hostile, KeepAlivesFlowWhileNothingElseIsSent) {
    HostWithPeer h;
    ASSERT_FALSE(connect_peer(h, SNAKE_VERSION).empty());
    net_poll(h.s, net_now_ms() + NET_KEEP_ALIVE_MS + 1);
    EXPECT_EQ(peer_read_line(h.peer), "alive");
}

// A peer's text after the handshake, made from the host's delay d, and what the host says.
struct HostileCase {
    const char* name;
    std::string (*text)(int d);
    const char* problem;
};

std::string repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += line;
    }
    return text;
}

std::string n(long value) {
    return std::to_string(value);
}

class HostilePeer : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostilePeer, EndsTheSessionNamingTheFault) {
    const HostileCase& c = GetParam();
    HostWithPeer h;
    ASSERT_FALSE(connect_peer(h, SNAKE_VERSION).empty());
    ASSERT_TRUE(is_running(h.s));
    peer_send(h.peer, c.text(h.delay));
    ASSERT_TRUE(poll_until(h.s, is_closed));
    EXPECT_EQ(h.s.end, NetEnd::faulty);
    EXPECT_NE(std::strstr(h.s.why, c.problem), nullptr) << h.s.why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, HostilePeer,
    ::testing::Values(
        HostileCase{"garbage", [](int) { return std::string("\x01\x02garbage\n"); }, "printable"},
        HostileCase{"huge number", [](int) { return std::string("mark 99999999999999\n"); },
                    "call number"},
        HostileCase{"mark that goes back", [](int) { return std::string("mark 1\n"); },
                    "calls go back"},
        HostileCase{"key that goes back",
                    [](int d) { return "mark " + n(d + 1) + "\nkey " + n(d + 1) + " 273\n"; },
                    "calls go back"},
        HostileCase{"mark that skips calls", [](int d) { return "mark " + n(d + 2) + "\n"; },
                    "skips the mark"},
        HostileCase{"marks further ahead than possible",
                    [](int d) {
                        std::string text;
                        for (int call = d + 1; call <= 2 * d + 1; ++call) {
                            text += "mark " + n(call) + "\n";
                        }
                        return text;
                    },
                    "further ahead"},
        HostileCase{"too many keys for a call",
                    [](int d) { return repeat("key " + n(d + 1) + " 273\n", 17); },
                    "more than 16 keys"},
        HostileCase{"key code out of range", [](int d) { return "key " + n(d + 1) + " 400\n"; },
                    "key code"},
        HostileCase{"flood", [](int) { return repeat("alive\n", 1600); }, "more than 1500"},
        HostileCase{"endless line", [](int) { return std::string(100, 'x'); }, "longer than 64"},
        HostileCase{"hello during the game",
                    [](int) { return std::string("snake-net 1 1.0.0 join\n"); }, "unexpected"},
        HostileCase{"digest off its calls",
                    [](int) { return std::string("digest 7 0000000000000000\n"); }, "digest"},
        HostileCase{"differ off the digests' calls", [](int) { return std::string("differ 7\n"); },
                    "which has no digest"},
        HostileCase{"digest of a call not reached",
                    [](int) { return std::string("digest 600 0000000000000000\n"); }, "digest"},
        HostileCase{"resume in a call not reached",
                    [](int d) { return "resume " + n(d + 1) + "\n"; }, "where no pause can be"},
        HostileCase{"resume that goes back",
                    [](int) { return std::string("resume 1\nresume 1\n"); },
                    "where no pause can be"}));

TEST(Hostile, AHostRefusesAnotherVersionOnceAndKeepsWaiting) {
    HostWithPeer h;
    EXPECT_EQ(connect_peer(h, "0.9"), "");
    EXPECT_EQ(h.s.state, NetState::listening);
    EXPECT_TRUE(h.s.refusal_noted);
    EXPECT_EQ(std::string(h.s.why),
              "refused a player of snake 0.9 (protocol 2); this is snake " SNAKE_VERSION
              " (protocol 2)");
    // A player of the same version then gets in.
    h.s.refusal_noted = false;
    const int second = peer_connect(net_bound_port(h.s.listen_fd));
    std::string start;
    std::thread peer_thread([&] { start = peer_join_handshake(second, SNAKE_VERSION); });
    EXPECT_TRUE(poll_until(h.s, is_running));
    peer_thread.join();
    EXPECT_EQ(start.rfind("start ", 0), 0u);
    EXPECT_LT(h.s.listen_fd, 0);  // no more players are taken
    peer_close(second);
}

TEST(Hostile, AHostTakesAnotherPlayerAfterGarbageBeforeTheHello) {
    HostWithPeer h;
    ASSERT_TRUE(net_host(h.s, 0, net_now_ms()));
    h.peer = peer_connect(net_bound_port(h.s.listen_fd));
    peer_send(h.peer, "GET / HTTP/1.0\n");
    ASSERT_TRUE(poll_until(h.s, [](const NetSession& s) { return s.refusal_noted; }));
    EXPECT_EQ(h.s.state, NetState::listening);
    EXPECT_NE(std::strstr(h.s.why, "unknown message"), nullptr) << h.s.why;
}

TEST(Hostile, AJoinSideRefusesAHostOfAnotherVersion) {
    int port = 0;
    const int listener = peer_listen(port);
    ASSERT_GE(listener, 0);
    std::thread host_thread([listener] {
        const int fd = peer_accept(listener);
        peer_send(fd, "snake-net 1 0.9 host\n");
        peer_read_line(fd);
        peer_close(fd);
    });
    NetSession s;
    ASSERT_TRUE(net_join(s, "127.0.0.1", port, net_now_ms()));
    EXPECT_TRUE(poll_until(s, is_closed));
    host_thread.join();
    peer_close(listener);
    EXPECT_EQ(s.end, NetEnd::refused);
    EXPECT_EQ(std::string(s.why),
              "the host runs snake 0.9 (protocol 1); this is snake " SNAKE_VERSION " (protocol 2)");
}

TEST(Hostile, JoiningWhereNoHostListensFails) {
    int port = 0;
    const int listener = peer_listen(port);
    peer_close(listener);
    NetSession s;
    EXPECT_FALSE(net_join(s, "127.0.0.1", port, net_now_ms()));
    EXPECT_EQ(s.end, NetEnd::failed);
    EXPECT_NE(std::strstr(s.why, "cannot connect to 127.0.0.1"), nullptr) << s.why;
}

}  // namespace
