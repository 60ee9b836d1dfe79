// Network play in the game: the UDP session with rollback over the game's state list.
//
// The game each side runs is the state list (state.h); a call is what process_event and the
// frame's rules do in a local game, fed with the keys the session holds for the call instead of
// the keyboard's. The rollback driver saves the state at the start of every call not yet
// confirmed, into a fixed ring of the state list's slots, and runs calls again after a
// correction. A screen (the title or a game) ends only at a confirmed call: calls run past a
// predicted end are void and run again on the next screen once it is set up.
#include "netplay.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "flow/events.h"
#include "flow/pause.h"
#include "flow/program_actions.h"
#include "flow/title_choice.h"
#include "net/net_link.h"
#include "net/net_rollback.h"
#include "net/net_socket.h"
#include "platform/event_pump.h"
#include "platform/pacing.h"
#include "platform/program_keys.h"
#include "platform/record_file.h"
#include "platform/shutdown.h"
#include "platform/sound.h"
#include "rules/game_events.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tally.h"
#include "screens/caption.h"
#include "screens/help_screen.h"
#include "screens/net_screens.h"
#include "screens/screen_key_names.h"
#include "screens/signs.h"

namespace {

static_assert(NET_SAVE_SLOTS <= GAME_STATE_SLOTS,
              "the state list keeps every slot the driver uses");

constexpr std::uint64_t FRAME_MS = 1000 / FRAMES_PER_SECOND;
constexpr int RECEIVE_PER_FRAME_LIMIT = 256;  // datagrams read in one step, the rest next frame
constexpr int HANDSHAKE_SLICE_MS = 20;
constexpr int CLOCK_WAIT_GAP_CALLS = 20;  // the side ahead waits a frame at most this often
constexpr int CLOCK_AHEAD_CALLS = 2;      // ahead by more than this: the side ahead waits a frame
constexpr int RECORD_NUMBER_LIMIT = 1000;
constexpr int PATH_LIMIT = 4096;
constexpr std::uint64_t WAIT_SHOWN_AFTER_MS = 250;
constexpr unsigned long END_SHOWN_FRAMES = 4 * FRAMES_PER_SECOND;
constexpr int ADDRESSES_SHOWN = NET_SCREEN_LINES - 2;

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

// What the game is, beyond the state list: the screen calls run on, and where it ended.
NetScreen screen_on = NetScreen::title;
int screen_players = 0;
unsigned long over_at = 0;         // the call the screen ended in, 0 while it goes on
int chosen_players = 0;            // the title screen's choice at over_at
unsigned long run_again_from = 0;  // the first void call to run again on the next screen
bool session_over = false;         // the session ended: the screen is over
unsigned long paused_call = 0;     // the call whose pause has been served
unsigned long recorded_to = 0;     // the last call fed to the recorder
int calls_since_clock_wait = 0;
unsigned long end_shown_frames = 0;  // the waiting host shows why the last session ended
NetAddress host_address;             // the joining side's host, for a rejoin
bool rejoining = false;              // the rejoin key was pressed: a handshake runs

struct SlotExtra {
    unsigned long over_at;
    int chosen_players;
};
SlotExtra slot_extra[NET_SAVE_SLOTS];

// Sounds: an effect sounds once for its call, player and kind, however often the call runs.
struct SoundSeen {
    unsigned long call;
    std::int8_t player;
    GameEventKind kind;
};
constexpr int SOUNDS_SEEN = 128;
SoundSeen sounds_seen[SOUNDS_SEEN];
int sounds_seen_next = 0;
GameEventList frame_sounds;   // what this frame's runs made for the first time
GameEventList ending_sounds;  // the sounds of the call that ended the screen, held until confirmed

// What a session cost, reported when it ends. Frames and waits count while a game runs.
struct Stats {
    std::uint64_t began_ms = 0;
    unsigned long calls = 0;
    unsigned long frames = 0;
    unsigned long late_frames = 0;
    unsigned long long_waits = 0;
    std::uint64_t longest_wait_ms = 0;
    unsigned long clock_waits = 0;
    unsigned long end_waits = 0;      // frames waiting for a screen's end to be confirmed
    std::uint64_t wait_began_ms = 0;  // 0: not waiting
    unsigned long late_before = 0;    // late_frames at the start of the last frame
};
Stats stats;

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
    NetOutgoing out;
    const std::uint64_t now = net_now_ms();
    while (net_link_output(link, now, out)) {
        net_udp_send(socket_fd, out.bytes, static_cast<std::size_t>(out.length), out.to);
    }
}

// Takes in the datagrams waiting (at most RECEIVE_PER_FRAME_LIMIT), sending each answer the
// session gives, then notices the session's deadlines.
void receive_waiting() {
    char bytes[NET_DATAGRAM_LIMIT + 1];
    NetAddress from;
    NetOutgoing answer;
    for (int n = 0; n < RECEIVE_PER_FRAME_LIMIT; ++n) {
        const long length = net_udp_receive(socket_fd, bytes, NET_DATAGRAM_LIMIT, from);
        if (length <= 0) {
            break;
        }
        if (net_link_receive(link, bytes, static_cast<std::size_t>(length), from, net_now_ms(),
                             answer)) {
            net_udp_send(socket_fd, answer.bytes, static_cast<std::size_t>(answer.length),
                         answer.to);
        }
    }
    net_link_tick(link, net_now_ms());
}

// --- The game the driver runs ----------------------------------------------------------------

void game_save(void*, int slot) {
    save_game_state_to(slot);
    slot_extra[slot] = {over_at, chosen_players};
}

void game_load(void*, int slot) {
    restore_game_state_from(slot);
    over_at = slot_extra[slot].over_at;
    chosen_players = slot_extra[slot].chosen_players;
}

std::uint64_t game_digest(void*, int slot) {
    return saved_game_state_digest(slot);
}

bool sounded_before(unsigned long call, const GameEvent& e) {
    for (const SoundSeen& seen : sounds_seen) {
        if (seen.call == call && seen.player == e.player && seen.kind == e.kind) {
            return true;
        }
    }
    sounds_seen[sounds_seen_next] = {call, e.player, e.kind};
    sounds_seen_next = (sounds_seen_next + 1) % SOUNDS_SEEN;
    return false;
}

// Keeps the sounds of a run of call that were not made before; those of a screen's end wait.
void note_sounds(unsigned long call, const GameEventList& events) {
    GameEventList& into = over_at == call ? ending_sounds : frame_sounds;
    if (over_at == call) {
        into.count = 0;
    }
    for (int k = 0; k < events.count; ++k) {
        if (over_at != call && sounded_before(call, events.events[k])) {
            continue;
        }
        if (into.count < GAME_EVENT_SLOTS) {
            into.events[into.count++] = events.events[k];
        }
    }
}

// A call of the screen: the keys into the queues, then the screen's rules. A call after the
// screen's end is void.
void game_advance(void*, unsigned long call, const int* keys, int count, bool) {
    if (over_at != 0) {
        return;
    }
    ++process_event_calls;
    for (int k = 0; k < count; ++k) {
        if (keys[k] != KEY_PAUSE) {
            queue_key(keys[k]);
        }
    }
    if (screen_on == NetScreen::title) {
        chosen_players = title_call_choice();
        if (chosen_players != 0) {
            over_at = call;
        }
    } else if (play_frame_rules(screen_players)) {
        over_at = call;
    }
    note_sounds(call, take_game_events());
}

constexpr NetGameOps GAME_OPS = {game_save, game_load, game_advance, game_digest, nullptr};

// --- The session -----------------------------------------------------------------------------

// Feeds the recorder every call confirmed since it was last fed, with the digest of its start.
void feed_recorder() {
    for (unsigned long call = recorded_to + 1; call <= driver.settled; ++call) {
        int keys[NET_LINK_KEYS_LIMIT];
        int recorded[NET_LINK_KEYS_LIMIT];
        const int count = net_link_keys(link, call, keys);
        int n = 0;
        for (int k = 0; k < count; ++k) {
            if (keys[k] != KEY_PAUSE) {
                recorded[n++] = keys[k];
            }
        }
        const int slot = static_cast<int>(call % NET_SAVE_SLOTS);
        const std::uint64_t digest = call % RECORD_MARK_CALLS == 0 && driver.slot_call[slot] == call
                                         ? saved_game_state_digest(slot)
                                         : 0;
        record_confirmed_call(call, digest, recorded, n);
        recorded_to = call;
    }
}

void report_stats() {
    const std::uint64_t ms = net_now_ms() - stats.began_ms;
    const std::uint64_t ms_1 = ms > 0 ? ms : 1;
    const NetCounters& c = link.channel.counters;
    fprintf(stderr,
            "snake: network game: delay %d calls, %lu calls, %lu frames late, %lu waits longer "
            "than a frame, longest wait %" PRIu64
            " ms, %lu clock waits, %.2f rollbacks a second, "
            "longest rollback %lu calls, %" PRIu64 " B/s sent, %" PRIu64 " B/s received\n",
            link.delay, stats.calls, stats.late_frames, stats.long_waits, stats.longest_wait_ms,
            stats.clock_waits, static_cast<double>(driver.rollbacks) * 1000.0 / ms_1,
            driver.longest, c.bytes_sent * 1000 / ms_1, c.bytes_received * 1000 / ms_1);
    fprintf(
        stderr,
        "snake: network game outside play: %lu frames waiting for a game's end to be confirmed\n",
        stats.end_waits);
}

void session_window_closed(unsigned long) {
    if (session_on) {
        feed_recorder();
        record_network_close(driver.settled);
        report_stats();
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
    if (record_path_base != nullptr && sessions > 1) {
        char path[PATH_LIMIT];
        if (next_record_path(path)) {
            begin_recording(path);
        }
    }
    record_confirmed_calls_only();
    net_rollback_start(driver, GAME_OPS, nullptr);
    over_at = 0;
    chosen_players = 0;
    run_again_from = 0;
    session_over = false;
    paused_call = 0;
    recorded_to = 0;
    std::memset(sounds_seen, 0, sizeof sounds_seen);
    reset_match_tally();
    help_may_hold = false;
    stats = {};
    stats.began_ms = net_now_ms();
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

// The waiting host's lines: its port and this machine's addresses, after note when not null.
void show_waiting_lines(const char* note, unsigned long frames) {
    char texts[NET_SCREEN_LINES][NET_WHY_LIMIT];
    const char* lines[NET_SCREEN_LINES];
    int n = 0;
    if (note != nullptr) {
        snprintf(texts[n++], NET_WHY_LIMIT, "%s", note);
    }
    snprintf(texts[n++], NET_WHY_LIMIT, "WAITING FOR A PLAYER ON PORT %d", host_port);
    char addresses[ADDRESSES_SHOWN][NET_WHY_LIMIT];
    const int found = net_local_addresses(addresses, NET_SCREEN_LINES - n);
    for (int k = 0; k < found; ++k) {
        snprintf(texts[n++], NET_WHY_LIMIT, "THIS MACHINE: %.200s", addresses[k]);
    }
    for (int k = 0; k < n; ++k) {
        lines[k] = texts[k];
    }
    set_net_screen_lines(lines, nullptr, n, frames);
}

// Which player this side is, in its snake's colour, and its keys.
void show_player_lines() {
    const int own = link.role == NetRole::host ? 0 : 1;
    const int queue = own == 0 ? QUEUE_PLAYER_1 : QUEUE_PLAYER_2;
    char who[NET_WHY_LIMIT];
    snprintf(who, sizeof who, "YOU ARE PLAYER %d, %s", own + 1, PLAYER_NAMES[own]);
    constexpr KeyAction MOVES[] = {KeyAction::up, KeyAction::down, KeyAction::left,
                                   KeyAction::right};
    char keys[NET_WHY_LIMIT] = "KEYS:";
    for (const KeyAction action : MOVES) {
        const KeyBinding* row = binding_for_game_key(game_key_for_action(queue, action));
        char name[SCREEN_KEY_NAME_LIMIT];
        key_screen_name(row != nullptr ? row->physical_key : KEY_UNKNOWN, name, sizeof name);
        const std::size_t used = std::strlen(keys);
        snprintf(keys + used, sizeof keys - used, "%s %s", used > 5 ? "," : "", name);
    }
    const char* lines[] = {who, keys};
    const int colours[] = {own, -1};
    set_net_screen_lines(lines, colours, 2, NET_SCREEN_FOR_EVER);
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
    const char* lines[] = {"JOINING AGAIN..."};
    set_net_screen_lines(lines, nullptr, 1, NET_SCREEN_FOR_EVER);
}

// The joining side's title screen after a session: note and the rejoin key.
void offer_rejoin(const char* note) {
    char again[NET_WHY_LIMIT + 32];
    snprintf(again, sizeof again, "PRESS F3 TO JOIN %s AGAIN", peer_name);
    const char* lines[] = {note, again};
    set_net_screen_lines(lines, nullptr, 2, NET_SCREEN_FOR_EVER);
    rejoin_action = rejoin_host;
    rejoin_offered = true;
}

// The session is over: says why, ends the record at the last confirmed call, and goes back to
// the title screen: the host waits for a player again, the joining side plays locally.
void end_session() {
    feed_recorder();
    fprintf(stderr, "snake: the network game ended at call %lu: %s\n", driver.settled, link.why);
    report_stats();
    record_network_end(driver.settled);
    end_recording();
    session_on = false;
    session_over = true;
    key_source = &live_keys;
    pause_link = nullptr;
    game_restart = 1;
    help_may_hold = !hosting;
    char state[NET_LINK_WHY_LIMIT + 32];
    char ended[NET_LINK_WHY_LIMIT + 32];
    snprintf(ended, sizeof ended, "THE GAME ENDED: %s", link.why);
    clear_sign();
    if (hosting) {
        snprintf(state, sizeof state, "waiting on port %d; %s", host_port, link.why);
        wait_for_player();
        show_waiting_lines(ended, NET_SCREEN_FOR_EVER);
        end_shown_frames = END_SHOWN_FRAMES;
    } else {
        snprintf(state, sizeof state, "%s", link.why);
        offer_rejoin(ended);
    }
    show_session_caption(state);
}

// Notes whether the frame waits for the other side: a wait of more than WAIT_SHOWN_AFTER_MS
// says so on the sign; while a game runs, a wait is counted when it ends.
void note_wait(bool waiting, bool counted) {
    const std::uint64_t now = net_now_ms();
    if (waiting) {
        if (stats.wait_began_ms == 0) {
            stats.wait_began_ms = now;
        }
        if (now - stats.wait_began_ms > WAIT_SHOWN_AFTER_MS) {
            show_sign("WAITING FOR THE OTHER SIDE");
        }
        return;
    }
    if (stats.wait_began_ms == 0) {
        return;
    }
    const std::uint64_t waited = now - stats.wait_began_ms;
    stats.wait_began_ms = 0;
    if (waited > WAIT_SHOWN_AFTER_MS) {
        clear_sign();
    }
    if (counted && waited > FRAME_MS) {
        ++stats.long_waits;
    }
    if (counted && waited > stats.longest_wait_ms) {
        stats.longest_wait_ms = waited;
    }
}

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
        // An optional port: the next argument when it is a number. Port 0 takes any free port,
        // which the caption and standard error then name as any other.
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
            options.join_address = argv[++i];
        }
        return true;
    }
    if (std::strcmp(arg, "--input-delay") == 0) {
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
    show_waiting_lines(nullptr, NET_SCREEN_FOR_EVER);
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
        char failed[NET_LINK_WHY_LIMIT + 32];
        snprintf(failed, sizeof failed, "NO GAME: %s", link.why);
        fprintf(stderr, "snake: %s: %s\n", peer_name, link.why);
        offer_rejoin(failed);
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
        show_waiting_lines(nullptr, NET_SCREEN_FOR_EVER);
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
        return;
    }
    screen_on = on;
    screen_players = players;
    if (on == NetScreen::title) {
        show_player_lines();
    } else {
        clear_net_screen_lines();
    }
    session_over = false;
    over_at = 0;
    chosen_players = 0;
    if (run_again_from != 0) {
        net_rollback_run_again(driver, link, run_again_from);
        run_again_from = 0;
    }
    driver.hold = 0;
}

void netplay_take_input() {
    if (session_on && screen_on == NetScreen::game && over_at == 0) {
        stats.late_frames += late_frames - stats.late_before;
    }
    stats.late_before = late_frames;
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
    driver.hold = over_at;
    feed_recorder();
}

bool netplay_pause_due() {
    if (!session_on || screen_on != NetScreen::game || over_at != 0 || paused_call == driver.next ||
        !net_rollback_can_advance(driver, link)) {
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
    paused_call = driver.next;
    net_link_pause(link, driver.next);
    toggle_pause();
}

bool netplay_call_may_run() {
    if (!session_on) {
        return false;
    }
    if (over_at != 0) {
        ++stats.end_waits;
        return false;
    }
    const bool in_game = screen_on == NetScreen::game;
    if (!net_rollback_can_advance(driver, link)) {
        note_wait(true, in_game);
        return false;
    }
    // The side ahead of the other's clock waits a frame now and then.
    if (++calls_since_clock_wait > CLOCK_WAIT_GAP_CALLS &&
        net_link_calls_ahead(link) > CLOCK_AHEAD_CALLS) {
        calls_since_clock_wait = 0;
        ++stats.clock_waits;
        return false;
    }
    note_wait(false, in_game);
    if (in_game) {
        ++stats.frames;
    }
    return true;
}

void netplay_run_call() {
    net_rollback_advance(driver, link);
    ++stats.calls;
    driver.hold = over_at;
    send_due();
}

void netplay_sound() {
    play_sound_events(frame_sounds);
    frame_sounds.count = 0;
}

bool netplay_screen_over(int& players) {
    players = 0;
    if (session_over) {
        session_over = false;
        return true;
    }
    if (!session_on || over_at == 0 || driver.settled < over_at) {
        return false;
    }
    if (screen_on == NetScreen::game) {
        note_round_events(ending_sounds);  // the tally reads the confirmed last call's events
    }
    play_sound_events(ending_sounds);
    ending_sounds.count = 0;
    players = chosen_players;
    if (driver.next > over_at + 1) {
        run_again_from = over_at + 1;
    }
    return true;
}
