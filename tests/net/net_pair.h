// Two UDP sessions in one process, joined by a simulated wire with loss, duplication, delay
// and jitter on a virtual clock, each driving a small fake game through the rollback driver.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "net/net_link.h"
#include "net/net_rollback.h"

// The fake game: a hash of every call and key it ran, so that any difference in the keys of
// any call shows in the end state.
struct FakeGame {
    std::uint64_t state = 1469598103934665603ULL;
    std::uint64_t saved[NET_SAVE_SLOTS] = {};
    unsigned long calls_run = 0;
    unsigned long part_at = 0;       // from this call on the game runs differently (0: never)
    unsigned long shared_runs = 0;   // calls run with a shared key (F1)
    unsigned long shared_again = 0;  // of them, runs again after a correction
};

inline std::uint64_t fake_mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 1099511628211ULL;
}

inline void fake_save(void* g, int slot) {
    auto* game = static_cast<FakeGame*>(g);
    game->saved[slot] = game->state;
}
inline void fake_load(void* g, int slot) {
    auto* game = static_cast<FakeGame*>(g);
    game->state = game->saved[slot];
}
inline void fake_advance(void* g, unsigned long call, const int* keys, int count, bool again) {
    auto* game = static_cast<FakeGame*>(g);
    game->state = fake_mix(game->state, call);
    for (int k = 0; k < count; ++k) {
        if (keys[k] == 282) {
            ++(again ? game->shared_again : game->shared_runs);
        }
        game->state = fake_mix(game->state, static_cast<std::uint64_t>(keys[k]) + 1000);
    }
    if (game->part_at != 0 && call >= game->part_at) {
        game->state = fake_mix(game->state, 7);
    }
    ++game->calls_run;
}
inline std::uint64_t fake_digest(void* g, int slot) {
    return static_cast<FakeGame*>(g)->saved[slot];
}
inline constexpr NetGameOps FAKE_OPS = {fake_save, fake_load, fake_advance, fake_digest, nullptr};

// How the wire treats datagrams, one way.
struct WireFaults {
    double loss = 0;       // chance that a datagram is lost
    double duplicate = 0;  // chance that it arrives twice
    int delay_ms = 0;
    int jitter_ms = 0;  // added at random, 0..jitter_ms: later datagrams may overtake
};

inline NetAddress test_address(std::uint8_t last, std::uint8_t port) {
    NetAddress a;
    a.length = 16;
    a.bytes[0] = 2;
    a.bytes[3] = port;
    a.bytes[4] = 127;
    a.bytes[7] = last;
    return a;
}

struct Flight {
    NetOutgoing datagram;
    NetAddress from;
    std::uint64_t at;
};

struct Side {
    NetLink link;
    NetRollback driver;
    FakeGame game;
    NetAddress address;
    std::mt19937 keys_rng;
    double key_chance = 0;
    unsigned long shared_period = 0;  // presses F1 before every call that is a multiple of it
    // Every key this side scheduled: (call, code), to build the lockstep reference.
    std::vector<std::pair<unsigned long, int>> scheduled;
    unsigned long stop_at = 0;  // runs no call past this (0: no limit)
    int longest_datagram = 0;
    std::uint64_t frame_us = 16000;  // its frames this far apart (a fast clock: fewer)
    std::uint64_t next_frame_us = 0;
    bool clock_waits = false;  // waits a frame when its clock runs ahead, as the game does
    unsigned long waited = 0;  // frames it so waited
    bool frozen = false;       // stopped: takes nothing in and sends nothing, its datagrams wait
};

// Changes datagrams in transit, from host to joiner; null: none.
using Tamper = void (*)(NetOutgoing& datagram);

struct Pair {
    Side host;
    Side join;
    std::uint64_t now = 1000;
    std::mt19937 wire_rng{7};
    WireFaults to_join;
    WireFaults to_host;
    std::vector<Flight> flights;
    Tamper tamper = nullptr;
    std::uint64_t peer_bytes_to_host = 0;  // what the host got from the joiner in session

    explicit Pair(int host_delay = 2, int join_delay = 2) {
        host.address = test_address(1, 1);
        join.address = test_address(2, 2);
        net_link_host(host.link, host_delay, 11, 22, now);
        net_link_join(join.link, host.address, join_delay, now);
        net_rollback_start(host.driver, FAKE_OPS, &host.game);
        net_rollback_start(join.driver, FAKE_OPS, &join.game);
        host.keys_rng.seed(101);
        join.keys_rng.seed(202);
    }

    void send(Side& from, const NetOutgoing& out) {
        if (out.length > from.longest_datagram) {
            from.longest_datagram = out.length;
        }
        const bool towards_join = &from == &host;
        const WireFaults& f = towards_join ? to_join : to_host;
        std::uniform_real_distribution<double> chance(0, 1);
        if (chance(wire_rng) < f.loss) {
            return;
        }
        const int copies = chance(wire_rng) < f.duplicate ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            const int jitter =
                f.jitter_ms > 0 ? static_cast<int>(wire_rng() % (f.jitter_ms + 1)) : 0;
            Flight flight{out, from.address, now + static_cast<std::uint64_t>(f.delay_ms + jitter)};
            if (towards_join && tamper != nullptr) {
                tamper(flight.datagram);
            }
            flights.push_back(flight);
        }
    }

    // Delivers what is due, then lets each side send what it has.
    void exchange() {
        for (std::size_t i = 0; i < flights.size();) {
            if (flights[i].at > now) {
                ++i;
                continue;
            }
            const bool towards_host = net_same_address(flights[i].datagram.to, host.address);
            Side& to = towards_host ? host : join;
            if (to.frozen) {
                ++i;
                continue;
            }
            const Flight f = flights[i];
            flights.erase(flights.begin() + static_cast<long>(i));
            if (towards_host && net_same_address(f.from, join.address) &&
                host.link.state != NetLinkState::listening) {
                peer_bytes_to_host += static_cast<std::uint64_t>(f.datagram.length);
            }
            NetOutgoing answer;
            if (net_link_receive(to.link, f.datagram.bytes,
                                 static_cast<std::size_t>(f.datagram.length), f.from, now,
                                 answer)) {
                send(to, answer);
            }
        }
        for (Side* side : {&host, &join}) {
            NetOutgoing out;
            while (!side->frozen && net_link_output(side->link, now, out)) {
                send(*side, out);
            }
        }
    }

    // One frame of one side: its keys, the correction and at most one call.
    void frame(Side& s) {
        if (s.link.state != NetLinkState::running || s.frozen) {
            return;
        }
        if (s.key_chance > 0 && (s.stop_at == 0 || s.link.next_call + 20 < s.stop_at)) {
            std::uniform_real_distribution<double> chance(0, 1);
            if (chance(s.keys_rng) < s.key_chance) {
                const bool host_side = s.link.role == NetRole::host;
                static constexpr int HOST_KEYS[] = {273, 274, 275, 276};
                static constexpr int JOIN_KEYS[] = {119, 115, 97, 100};
                const int code = (host_side ? HOST_KEYS : JOIN_KEYS)[s.keys_rng() % 4];
                if (const unsigned long call = net_link_local_key(s.link, code); call != 0) {
                    s.scheduled.emplace_back(call, code);
                }
            }
        }
        if (s.shared_period != 0 && s.link.next_call % s.shared_period == 0 &&
            (s.stop_at == 0 || s.link.next_call + 40 < s.stop_at)) {
            if (const unsigned long call = net_link_local_key(s.link, 282); call != 0) {
                s.scheduled.emplace_back(call, 282);
            }
        }
        net_rollback_correct(s.driver, s.link);
        if ((s.stop_at == 0 || s.driver.next <= s.stop_at) &&
            net_rollback_can_advance(s.driver, s.link)) {
            if (s.clock_waits && net_link_clock_wait_due(s.link)) {
                ++s.waited;
                return;
            }
            net_rollback_advance(s.driver, s.link);
        }
    }

    // Runs ms of virtual time, delivering in steps of 1 ms, each side's frames frame_us apart
    // (by default every 16 ms of the clock).
    void run(std::uint64_t ms) {
        const std::uint64_t end = now + ms;
        for (Side* side : {&host, &join}) {
            if (side->next_frame_us == 0) {
                side->next_frame_us = (now + 15) / 16 * 16 * 1000;
            }
        }
        while (now < end) {
            exchange();
            for (Side* side : {&host, &join}) {
                if (now * 1000 >= side->next_frame_us) {
                    frame(*side);
                    side->next_frame_us += side->frame_us;
                }
            }
            ++now;
        }
    }

    bool running() const {
        return host.link.state == NetLinkState::running && join.link.state == NetLinkState::running;
    }
};

// The end state of a lockstep run of calls 1..last with both sides' scheduled keys, the host's
// first.
inline std::uint64_t lockstep_state(const Pair& p, unsigned long last) {
    FakeGame game;
    for (unsigned long call = 1; call <= last; ++call) {
        int keys[NET_LINK_KEYS_LIMIT];
        int count = 0;
        for (const Side* side : {&p.host, &p.join}) {
            for (const auto& [c, code] : side->scheduled) {
                if (c == call) {
                    keys[count++] = code;
                }
            }
        }
        fake_advance(&game, call, keys, count, false);
    }
    return game.state;
}
