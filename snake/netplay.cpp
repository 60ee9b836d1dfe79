// Network play in the game.
#include "netplay.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "caption.h"
#include "event_pump.h"
#include "events.h"
#include "key_bindings.h"
#include "keys.h"
#include "net_session.h"
#include "pacing.h"
#include "pause.h"
#include "record.h"
#include "state.h"

namespace {

constexpr int WAIT_SLICE_MS = 2;
constexpr std::uint64_t FRAME_MS = 1000 / FRAMES_PER_SECOND;
// The figures of a session leave out its first second, while the joining side opens its window.
constexpr unsigned long STATS_FROM_CALL = FRAMES_PER_SECOND;

NetSession session;
const char* session_record_path = nullptr;
char peer_name[NET_WHY_LIMIT];
int host_port = 0;
unsigned long session_base = 0;  // process_event_calls when the session began

// What a session cost, reported when it ends.
struct Stats {
    std::uint64_t began_ms = 0;
    unsigned long calls = 0;
    unsigned long late_frames_before = 0;  // late_frames at STATS_FROM_CALL
    unsigned long long_waits = 0;          // waits for the other side longer than a frame
    std::uint64_t longest_wait_ms = 0;
    bool centred = false;  // the host has held back once
};
Stats stats;

// The key that k stands for on this side: the host plays player 1 and the joining side player 2,
// so a key of the other player's is sent as this side's key of the same action.
int own_player_key(int k) {
    const int own = session.side == NetSide::host ? QUEUE_PLAYER_1 : QUEUE_PLAYER_2;
    const int other = session.side == NetSide::host ? QUEUE_PLAYER_2 : QUEUE_PLAYER_1;
    const KeyAction action = key_action(other, k);
    return action != KeyAction::none ? game_key_for_action(own, action) : k;
}

void report_stats() {
    const std::uint64_t ms = net_now_ms() - stats.began_ms;
    const std::uint64_t seconds_x1000 = ms > 0 ? ms : 1;
    const unsigned long late =
        stats.calls > STATS_FROM_CALL ? late_frames - stats.late_frames_before : 0;
    fprintf(stderr,
            "snake: network game: delay %d calls, %lu calls, %lu frames late, %lu waits longer "
            "than a frame, longest wait %" PRIu64 " ms, %" PRIu64 " B/s sent, %" PRIu64
            " B/s received\n",
            session.delay, stats.calls, late, stats.long_waits, stats.longest_wait_ms,
            session.bytes_sent * 1000 / seconds_x1000,
            session.bytes_received * 1000 / seconds_x1000);
}

// The pause key in a network game. A pause is sent as a key for a later call, so that both
// games stop at the same call; while paused, it ends the pause on both sides.
void session_pause_key() {
    if (game_paused()) {
        net_send_resume(session, net_now_ms());
        toggle_pause();
    } else {
        net_send_key(session, NET_PAUSE_CODE, net_now_ms());
    }
}

void end_session(unsigned long call);

// Keeps the session going while paused: keep-alives out, the other side's messages in. False
// when the other side went on or the session ended; a session that ended is ended in the call
// that paused, before its frame.
bool session_serve_pause(int wait_ms) {
    net_wait(session, wait_ms);
    net_poll(session, net_now_ms());
    if (session.state == NetState::closed) {
        end_session(process_event_calls);
        return false;
    }
    return session.state == NetState::running && !net_resume_came(session);
}

constexpr PauseLink SESSION_PAUSE = {session_pause_key, session_serve_pause};

// The session has begun after call: the next call is its first.
void begin_session(unsigned long call) {
    if (session.side == NetSide::host) {
        net_peer_name(session.fd, peer_name);
    }
    session_base = call;
    pause_link = &SESSION_PAUSE;
    stats = {};
    stats.began_ms = net_now_ms();
    char state[NET_WHY_LIMIT + 16];
    snprintf(state, sizeof state, "connected to %s", peer_name);
    fprintf(stderr, "snake: %s\n", state);
    show_session_caption(state);
    if (session_record_path != nullptr) {
        begin_recording(session_record_path);
    }
}

// The session is over: says why, ends the record there, and plays on as a local game at the
// title screen (an F10 ends a game that runs; the title screen drops it).
void end_session(unsigned long call) {
    const unsigned long n = call - session_base;
    fprintf(stderr, "snake: the network game ended at call %lu: %s\n", n, session.why);
    report_stats();
    show_session_caption(session.why);
    record_network_end(call);
    key_source = &live_keys;
    pause_link = nullptr;
    while (character_available(QUEUE_OTHER) != 0) {
        get_character(QUEUE_OTHER);
    }
    queue_key(KEY_F10);
}

// After its first wait longer than a frame (at the start, while the joining program opens its
// window), the host runs exactly at the edge of what the delay allows: the other side's marks
// come just in time and any jitter makes it wait again. Holding back once by the slack, delay - 1
// frames less a one-way trip, puts both sides in the middle.
void hold_back_once(std::uint64_t waited) {
    if (session.side != NetSide::host || stats.centred || waited <= FRAME_MS) {
        return;
    }
    stats.centred = true;
    const long slack_ms =
        (session.delay - 1) * 1000L / FRAMES_PER_SECOND - (session.round_trip_ms + 1) / 2;
    if (slack_ms > 0) {
        SDL_Delay(static_cast<Uint32>(slack_ms));
    }
}

// Waits until the other side's keys for the current call are here, reading the other side and
// the event pump all the while, so that M, F11 and Ctrl+Q act; this player's keys wait in the
// pump for the call, which can send them. Returns early when the window is closed:
// process_event then ends the program.
void wait_for_other_side() {
    const std::uint64_t start = net_now_ms();
    while (session.state == NetState::running && !net_call_ready(session)) {
        if (!pump_while_waiting()) {
            return;
        }
        net_wait(session, WAIT_SLICE_MS);
        net_poll(session, net_now_ms());
    }
    const std::uint64_t waited = net_now_ms() - start;
    hold_back_once(waited);
    if (stats.calls < STATS_FROM_CALL) {
        return;
    }
    if (waited > FRAME_MS) {
        ++stats.long_waits;
    }
    if (waited > stats.longest_wait_ms) {
        stats.longest_wait_ms = waited;
    }
}

// Shows a host's refusal of a player once.
void report_refusal() {
    if (session.refusal_noted) {
        session.refusal_noted = false;
        fprintf(stderr, "snake: %s; still waiting on port %d\n", session.why, host_port);
    }
}

// Feeds the keys of a call: the scheduled pause asks for a pause of the game (once in a call,
// however many came), which the frame loop serves after the call; every other key goes into the
// queues.
void feed_keys(unsigned long call, const int* keys, int count) {
    bool paused_in_call = false;
    for (int k = 0; k < count; ++k) {
        if (keys[k] != NET_PAUSE_CODE) {
            take_key(call, keys[k]);
        } else if (!paused_in_call) {
            paused_in_call = true;
            toggle_pause();
        }
    }
}

int session_call_started(unsigned long call) {
    const std::uint64_t now = net_now_ms();
    if (session.state == NetState::listening || session.state == NetState::handshake) {
        net_poll(session, now);
        report_refusal();
        if (session.state == NetState::running) {
            begin_session(call);
        }
        return RUN_GOES_ON;
    }
    if (session.state == NetState::running) {
        const unsigned long n = call - session_base;
        net_begin_call(session, n, n % NET_DIGEST_CALLS == 0 ? game_state_digest() : 0, now);
        net_poll(session, now);
        wait_for_other_side();
        if (session.state == NetState::running && net_call_ready(session)) {
            int keys[2 * NET_KEYS_PER_CALL];
            feed_keys(call, keys, net_take_keys(session, keys, 2 * NET_KEYS_PER_CALL));
            if (++stats.calls == STATS_FROM_CALL) {
                stats.late_frames_before = late_frames;
            }
        }
    }
    if (session.state == NetState::closed) {
        end_session(call);
    }
    return RUN_GOES_ON;
}

// A key of this side's player: sent for a later call while the session runs, dropped while the
// host waits for a player.
void session_key_down(unsigned long, int k) {
    if (session.state == NetState::running) {
        net_send_key(session, own_player_key(k), net_now_ms());
    }
}

void session_window_closed(unsigned long) {
    if (session.state == NetState::running) {
        report_stats();
    }
    net_leave(session);
}

constexpr key_ops SESSION_KEYS = {session_call_started, session_key_down, session_window_closed,
                                  false};

}  // namespace

bool netplay_read_option(int argc, char* argv[], int& i, NetplayOptions& options,
                         OptionFault& fault) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--host") == 0) {
        if (options.host) {
            fault = {"option given twice: %s", arg};
            return true;
        }
        options.host = true;
        options.host_port = NET_DEFAULT_PORT;
        // An optional port: the next argument when it is a number.
        if (i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9' &&
            !net_parse_port(argv[++i], false, options.host_port)) {
            fault = {"the port of --host is not 1..65535: %s", argv[i]};
        }
        return true;
    }
    if (std::strcmp(arg, "--join") == 0) {
        if (options.join_address != nullptr) {
            fault = {"option given twice: %s", arg};
        } else if (i + 1 == argc) {
            fault = {"HOST[:PORT] must follow %s", arg};
        } else {
            options.join_address = argv[++i];
        }
        return true;
    }
    return false;
}

int netplay_host(int port, const char* record_path) {
    if (!net_host(session, port, net_now_ms())) {
        fprintf(stderr, "snake: %s\n", session.why);
        return 1;
    }
    host_port = net_bound_port(session.listen_fd);
    session_record_path = record_path;
    char state[NET_WHY_LIMIT];
    snprintf(state, sizeof state, "waiting on port %d", host_port);
    fprintf(stderr, "snake: %s\n", state);
    show_session_caption(state);
    key_source = &SESSION_KEYS;
    return -1;
}

int netplay_join(const char* address, const char* record_path) {
    char host[NET_WHY_LIMIT];
    int port = 0;
    if (!net_split_address(address, host, port)) {
        fprintf(stderr, "snake: '%s' is not HOST, HOST:PORT or [ADDRESS]:PORT\n", address);
        return 2;
    }
    snprintf(peer_name, sizeof peer_name, "%s", address);
    if (!net_join(session, host, port, net_now_ms())) {
        fprintf(stderr, "snake: %s\n", session.why);
        return 1;
    }
    while (session.state == NetState::handshake) {
        net_wait(session, 20);
        net_poll(session, net_now_ms());
    }
    if (session.state != NetState::running) {
        fprintf(stderr, "snake: %s: %s\n", address, session.why);
        return session.end == NetEnd::refused ? 2 : 1;
    }
    session_record_path = record_path;
    begin_session(0);
    key_source = &SESSION_KEYS;
    return -1;
}
