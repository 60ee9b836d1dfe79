// Network play in the game: the UDP session with rollback over the game's state list, its
// start, end and rejoin, the socket pump, the pause both games share, the records' names and
// the steps of a network frame.
//
// The game each side runs is the state list (state.h), through net_game.h's callbacks; a call
// is what process_event and the frame's rules do in a local game, fed with the keys the session
// holds for the call instead of the keyboard's. The rollback driver saves the state at the start
// of every call not yet confirmed, into a fixed ring of the state list's slots, and runs calls
// again after a correction. A screen (the title or a game) ends only at a confirmed call: calls
// run past a predicted end are void and run again on the next screen once it is set up.
#include "flow/netplay.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "flow/events.h"
#include "flow/native/net_figures.h"
#include "flow/native/net_game.h"
#include "flow/pause.h"
#include "flow/program_actions.h"
#include "net/net_link.h"
#include "net/net_pump.h"
#include "net/net_rollback.h"
#include "net/net_socket.h"
#include "platform/event_pump.h"
#include "platform/pacing.h"
#include "platform/program_keys.h"
#include "platform/record_file.h"
#include "platform/shutdown.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tally.h"
#include "screens/caption.h"
#include "screens/help_screen.h"
#include "screens/net_screens.h"
#include "screens/net_texts.h"
#include "screens/signs.h"

namespace {

constexpr int RECEIVE_PER_FRAME_LIMIT = 256;  // datagrams read in one step, the rest next frame
constexpr int HANDSHAKE_SLICE_MS = 20;
constexpr int RECORD_NUMBER_LIMIT = 1000;
constexpr int PATH_LIMIT = 4096;
constexpr std::uint64_t WAIT_SHOWN_AFTER_MS = 250;
constexpr unsigned long END_SHOWN_FRAMES = 4 * FRAMES_PER_SECOND;

int socket_fd = -1;
NetLink link;
NetRollback driver;
int input_delay = NET_DEFAULT_INPUT_DELAY;
int host_port = 0;
bool hosting = false;
bool session_on = false;
bool session_began = false;  // a session began since the last listen step reported it
char peer_name[NET_WHY_LIMIT];
const char* record_path_base = nullptr;
int sessions = 0;
char unrecorded[2 * PATH_LIMIT + 32];  // why this session has no record, when it has none

unsigned long run_again_from = 0;    // the first void call to run again on the next screen
bool session_over = false;           // the session ended: the screen is over
unsigned long paused_call = 0;       // the call whose pause has been served
unsigned long end_shown_frames = 0;  // the waiting host shows why the last session ended
NetAddress host_address;             // the joining side's host, for a rejoin
bool rejoining = false;              // the rejoin key was pressed: a handshake runs

// The key that k stands for on this side: the host plays player 1 and the joining side player 2,
// so a key of the other player's is sent as this side's key of the same action.
int own_player_key(int k) {
    const int own = link.role == NetRole::host ? QUEUE_PLAYER_1 : QUEUE_PLAYER_2;
    const int other = link.role == NetRole::host ? QUEUE_PLAYER_2 : QUEUE_PLAYER_1;
    const KeyAction action = key_action(other, k);
    return action != KeyAction::none ? game_key_for_action(own, action) : k;
}

// Sends every datagram the session has due now.
void send_due() {
    net_pump_send(link, socket_fd, net_now_ms());
}

// Takes in the datagrams waiting (at most RECEIVE_PER_FRAME_LIMIT), sending each answer the
// session gives, then notices the session's deadlines.
void receive_waiting() {
    net_pump_receive(link, socket_fd, RECEIVE_PER_FRAME_LIMIT, net_now_ms());
}

void session_window_closed(unsigned long) {
    if (session_on) {
        net_game_feed_recorder(link, driver);
        record_network_close(driver.settled);
        net_figures_report(link, driver, net_now_ms());
    }
    net_link_leave(link);
    send_due();
}

constexpr key_ops SESSION_KEYS = {nullptr, nullptr, session_window_closed, false};

// The pause key: schedules a pause of both games, or, while paused, goes on for both.
void session_pause_key() {
    if (game_paused()) {
        net_link_go_on(link);
        toggle_pause();
    } else if (pause_offered) {
        net_link_local_key(link, KEY_PAUSE);
    }
}

bool session_serve_pause(int wait_ms) {
    net_wait_readable(socket_fd, wait_ms);
    netplay_exchange();
    if (!session_on) {
        return false;
    }
    if (net_link_other_went_on(link)) {
        net_link_go_on(link);
        return false;
    }
    return true;
}

constexpr PauseLink SESSION_PAUSE = {session_pause_key, session_serve_pause};

// The path of the record of this session: the one given, then PATH.2, PATH.3, ... that are free.
bool next_record_path(char (&path)[PATH_LIMIT]) {
    for (int n = sessions; n < RECORD_NUMBER_LIMIT; ++n) {
        snprintf(path, sizeof path, "%s.%d", record_path_base, n);
        struct stat info {};
        if (lstat(path, &info) != 0) {
            return true;
        }
    }
    return false;
}

// The session runs: both games start from the program's start state.
void begin_session() {
    ++sessions;
    if (link.role == NetRole::host) {
        net_address_text(link.channel.peer, peer_name);
        // An IPv4 player on the host's socket for both families: shown as IPv4.
        constexpr const char* MAPPED = "::ffff:";
        if (std::strncmp(peer_name, MAPPED, std::strlen(MAPPED)) == 0 &&
            std::strchr(peer_name, '.') != nullptr) {
            std::memmove(peer_name, peer_name + std::strlen(MAPPED),
                         std::strlen(peer_name) - std::strlen(MAPPED) + 1);
        }
    }
    restore_start_state();
    unrecorded[0] = '\0';
    if (record_path_base != nullptr && sessions > 1) {
        char path[PATH_LIMIT];
        if (next_record_path(path)) {
            begin_recording(path);
        } else {
            snprintf(unrecorded, sizeof unrecorded, "%s.%d to %s.%d are all taken",
                     record_path_base, sessions, record_path_base, RECORD_NUMBER_LIMIT - 1);
            fprintf(stderr, "snake: no record of this session: %s\n", unrecorded);
        }
    }
    record_confirmed_calls_only();
    net_rollback_start(driver, NET_GAME_OPS, nullptr);
    net_game_begin_session();
    run_again_from = 0;
    session_over = false;
    paused_call = 0;
    reset_match_tally();
    help_may_hold = false;
    net_figures_begin(net_now_ms());
    session_on = true;
    session_began = true;
    rejoin_offered = false;
    rejoining = false;
    key_source = &SESSION_KEYS;
    pause_link = &SESSION_PAUSE;
    char state[NET_WHY_LIMIT + 16];
    snprintf(state, sizeof state, "connected to %s", peer_name);
    fprintf(stderr, "snake: %s\n", state);
    show_session_caption(state);
}

// The waiting host's lines, after why the last session ended when it did (ended_why): for each
// of this machine's addresses, what another machine types to join it. The tiles have no
// brackets: an IPv6 address shows bare on the default port, which needs none, and otherwise
// sends the player to standard error's list.
void show_host_lines(const char* ended_why) {
    char found[NET_ADDRESSES_SHOWN][NET_WHY_LIMIT];
    const int count = net_local_addresses(found, NET_ADDRESSES_SHOWN);
    char texts[NET_ADDRESSES_SHOWN][NET_WHY_LIMIT];
    const char* joins[NET_ADDRESSES_SHOWN];
    for (int k = 0; k < count; ++k) {
        if (std::strchr(found[k], ':') == nullptr) {
            net_join_command(found[k], host_port, texts[k]);
        } else if (host_port == NET_DEFAULT_PORT) {
            snprintf(texts[k], sizeof texts[k], "snake --join %.200s", found[k]);
        } else {
            snprintf(texts[k], sizeof texts[k], "%.200s: its join command is on the terminal",
                     found[k]);
        }
        joins[k] = texts[k];
    }
    show_waiting_lines(ended_why, host_port, joins, count, NET_SCREEN_FOR_EVER);
}

// Standard error lists the exact join command of each of this machine's addresses.
void tell_join_commands() {
    char found[NET_ADDRESSES_SHOWN][NET_WHY_LIMIT];
    const int count = net_local_addresses(found, NET_ADDRESSES_SHOWN);
    for (int k = 0; k < count; ++k) {
        char command[NET_WHY_LIMIT];
        net_join_command(found[k], host_port, command);
        fprintf(stderr, "snake: to join from another machine: %s\n", command);
    }
}

void wait_for_player() {
    std::uint64_t key[2];
    net_random_key(key);
    net_link_host(link, input_delay, key[0], key[1], net_now_ms());
    char state[NET_WHY_LIMIT];
    snprintf(state, sizeof state, "waiting on port %d", host_port);
    fprintf(stderr, "snake: %s\n", state);
}

// The rejoin key's action: a handshake towards the last host begins.
void rejoin_host() {
    if (rejoining || session_on) {
        return;
    }
    rejoining = true;
    net_link_join(link, host_address, input_delay, net_now_ms());
    show_rejoining_lines();
}

// The joining side's title screen after a session: note, why, and the rejoin key, kept to be
// shown again after a local game; the caption says why.
RejoinNote offered_note = RejoinNote::game_ended;
char offered_why[NET_LINK_WHY_LIMIT];

void offer_rejoin(RejoinNote note, const char* why) {
    offered_note = note;
    snprintf(offered_why, sizeof offered_why, "%s", why);
    show_rejoin_offer(note, offered_why, peer_name);
    show_session_caption(offered_why);
    rejoin_action = rejoin_host;
    rejoin_offered = true;
}

// The session is over: says why, ends the record at the last confirmed call, and goes back to
// the title screen: the host waits for a player again, the joining side plays locally.
void end_session() {
    net_game_feed_recorder(link, driver);
    if (unrecorded[0] != '\0') {
        fprintf(stderr, "snake: the network game ended at call %lu: %s; no record of it: %s\n",
                driver.settled, link.why, unrecorded);
    } else {
        fprintf(stderr, "snake: the network game ended at call %lu: %s\n", driver.settled,
                link.why);
    }
    net_figures_report(link, driver, net_now_ms());
    record_network_end(driver.settled);
    end_recording();
    reset_match_tally();  // the session's rounds stay out of what follows
    session_on = false;
    session_over = true;
    key_source = &live_keys;
    pause_link = nullptr;
    game_restart = 1;
    help_may_hold = !hosting;
    char state[NET_LINK_WHY_LIMIT + 32];
    char why[NET_LINK_WHY_LIMIT];
    snprintf(why, sizeof why, "%s", link.why);  // wait_for_player resets the link, why and all
    clear_sign();
    if (hosting) {
        snprintf(state, sizeof state, "waiting on port %d; %s", host_port, why);
        wait_for_player();
        show_host_lines(why);
        end_shown_frames = END_SHOWN_FRAMES;
        show_session_caption(state);
    } else {
        offer_rejoin(RejoinNote::game_ended, why);
    }
}

// Notes whether the frame waits for the other side: a wait of more than WAIT_SHOWN_AFTER_MS
// says so on the sign; while a game runs, a wait is counted when it ends.
void note_wait(bool waiting, bool counted) {
    const std::uint64_t now = net_now_ms();
    if (waiting) {
        if (net_figures_wait_goes_on(now) > WAIT_SHOWN_AFTER_MS) {
            show_wait_sign();
        }
    } else if (net_figures_wait_ends(now, counted) > WAIT_SHOWN_AFTER_MS) {
        clear_sign();
    }
}

}  // namespace

int netplay_host(const NetplayOptions& options, const char* record_path) {
    char why[NET_WHY_LIMIT];
    socket_fd = net_udp_open(options.host_port, why);
    if (socket_fd < 0) {
        fprintf(stderr, "snake: %s\n", why);
        return 1;
    }
    host_port = net_bound_port(socket_fd);
    hosting = true;
    input_delay = options.input_delay;
    record_path_base = record_path;
    wait_for_player();
    tell_join_commands();
    show_host_lines(nullptr);
    char state[NET_WHY_LIMIT];
    snprintf(state, sizeof state, "waiting on port %d", host_port);
    show_session_caption(state);
    help_may_hold = false;
    return -1;
}

int netplay_join(const NetplayOptions& options, const char* record_path) {
    char host[NET_WHY_LIMIT];
    int port = 0;
    const char* address = options.join_address;
    if (!net_split_address(address, host, port)) {
        fprintf(stderr, "snake: '%s' is not HOST, HOST:PORT or [ADDRESS]:PORT\n", address);
        return 2;
    }
    snprintf(peer_name, sizeof peer_name, "%s", address);
    char why[NET_WHY_LIMIT];
    NetAddress to;
    socket_fd = net_udp_open_to(host, port, to, why);
    if (socket_fd < 0) {
        fprintf(stderr, "snake: %s\n", why);
        return 1;
    }
    input_delay = options.input_delay;
    record_path_base = record_path;
    host_address = to;
    net_link_join(link, to, input_delay, net_now_ms());
    while (link.state != NetLinkState::running && link.state != NetLinkState::closed) {
        send_due();
        net_wait_readable(socket_fd, HANDSHAKE_SLICE_MS);
        receive_waiting();
    }
    if (link.state != NetLinkState::running) {
        fprintf(stderr, "snake: %s: %s\n", address, link.why);
        return link.end == NetLinkEnd::refused ? 2 : 1;
    }
    begin_session();
    session_began = false;  // the title screen is set up for the first time anyway
    return -1;
}

bool netplay_rejoin_step() {
    if (!rejoining) {
        if (rejoin_offered) {
            show_rejoin_offer(offered_note, offered_why, peer_name);  // again, after a local game
        }
        return false;
    }
    send_due();
    receive_waiting();
    if (link.state == NetLinkState::running) {
        begin_session();
        session_began = false;
        return true;
    }
    if (link.state == NetLinkState::closed) {
        rejoining = false;
        fprintf(stderr, "snake: %s: %s\n", peer_name, link.why);
        offer_rejoin(RejoinNote::no_game, link.why);  // the caption says this failure's reason
    }
    return false;
}

bool netplay_in_session() {
    return session_on;
}

bool netplay_host_waiting() {
    return hosting && !session_on;
}

bool netplay_listen_step() {
    if (end_shown_frames > 0 && --end_shown_frames == 0) {
        show_host_lines(nullptr);
    }
    receive_waiting();
    send_due();
    if (link.note_new) {
        link.note_new = false;
        fprintf(stderr, "snake: %s; still waiting on port %d\n", link.note, host_port);
    }
    if (link.state == NetLinkState::starting || link.state == NetLinkState::running) {
        begin_session();
    }
    const bool began = session_began;
    session_began = false;
    return began;
}

void netplay_begin_screen(NetScreen on, int players) {
    if (!session_on) {
        if (on == NetScreen::game) {
            clear_net_screen_lines();  // a local game shows nothing of an ended session
        }
        return;
    }
    net_game_begin_screen(on, players);
    if (on == NetScreen::title) {
        show_player_lines(link.role == NetRole::host ? 0 : 1);
    } else {
        clear_net_screen_lines();
    }
    session_over = false;
    if (run_again_from != 0) {
        net_rollback_run_again(driver, link, run_again_from);
        run_again_from = 0;
    }
    driver.hold = 0;
}

void netplay_take_input() {
    net_figures_frame_begins(late_frames,
                             session_on && net_game.on == NetScreen::game && net_game.over_at == 0);
    for (;;) {
        const InputEvent input = poll_acted_input();
        if (input.kind == InputKind::none) {
            return;
        }
        if (input.kind == InputKind::window_close) {
            end_on_window_close();
        }
        if (input.kind == InputKind::game_key && session_on) {
            net_link_local_key(link, own_player_key(input.key));
        }
    }
}

void netplay_exchange() {
    if (!session_on) {
        return;
    }
    receive_waiting();
    send_due();
    if (link.state == NetLinkState::closed) {
        end_session();
    }
}

void netplay_correct() {
    if (!session_on) {
        return;
    }
    net_rollback_correct(driver, link);
    // A correction may have moved the screen's end, or taken it away.
    driver.hold = net_game.over_at;
    net_game_feed_recorder(link, driver);
}

bool netplay_pause_due() {
    if (!session_on || net_game.on != NetScreen::game || net_game.over_at != 0 ||
        paused_call == driver.next || !net_rollback_can_advance(driver, link)) {
        return false;
    }
    int keys[NET_LINK_KEYS_LIMIT];
    const int count = net_link_keys(link, driver.next, keys);
    for (int k = 0; k < count; ++k) {
        if (keys[k] == KEY_PAUSE) {
            return true;
        }
    }
    return false;
}

void netplay_pause_begins() {
    // A wait for the pause's call is no wait of the game's: the pause is counted apart.
    note_wait(false, false);
    net_figures_pause_begins(net_now_ms());
    paused_call = driver.next;
    net_link_pause(link, driver.next);
    toggle_pause();
}

bool netplay_call_may_run() {
    if (!session_on) {
        return false;
    }
    if (net_game.over_at != 0) {
        ++net_figures.end_waits;
        return false;
    }
    net_figures_pause_ends(net_now_ms());  // the first frame after a pause ends it
    const bool in_game = net_game.on == NetScreen::game;
    if (!net_rollback_can_advance(driver, link)) {
        note_wait(true, in_game);
        return false;
    }
    // The side ahead of the other's clock waits a frame now and then.
    if (net_link_clock_wait_due(link)) {
        ++net_figures.clock_waits;
        return false;
    }
    note_wait(false, in_game);
    if (in_game) {
        ++net_figures.frames;
    }
    return true;
}

void netplay_run_call() {
    net_rollback_advance(driver, link);
    ++net_figures.calls;
    driver.hold = net_game.over_at;
    send_due();
}

void netplay_sound() {
    net_game_sound_frame();
}

bool netplay_screen_over(int& players) {
    players = 0;
    if (session_over) {
        session_over = false;
        return true;
    }
    const unsigned long over_at = net_game.over_at;
    if (!session_on || over_at == 0 || driver.settled < over_at) {
        return false;
    }
    net_game_end_screen();
    players = net_game.chosen_players;
    if (driver.next > over_at + 1) {
        run_again_from = over_at + 1;
    }
    return true;
}
