// The computer's tournament: rounds between any two of its strengths and a baseline bot, on the
// rules alone (no window), with the wins, the rounds' lengths and the time each decision takes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "computer/computer.h"
#include "program_io.h"
#include "rules/frame_rate.h"
#include "rules/key_bindings.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tally.h"
#include "rules/tiles.h"

namespace {

// The players of the tournament: the three strengths, then the baseline.
constexpr int BOT_COUNT = COMPUTER_STRENGTH_COUNT + 1;
// Bot numbers below this one are cast straight to ComputerStrength in bot_key and index the
// per-strength arrays in main, so the baseline has to stay the last number.
constexpr int BASELINE = COMPUTER_STRENGTH_COUNT;
// Indexed by bot number, so the names must stand in the order of ComputerStrength's values. A
// further strength needs a name here too: the array would otherwise end in null pointers, which
// bot_by_name compares and printf prints.
constexpr const char* BOT_NAMES[BOT_COUNT] = {"easy", "normal", "hard", "baseline"};

constexpr int ROUND_FRAMES_CAP = 10 * 60 * FRAMES_PER_SECOND;  // ten minutes of game time
constexpr int DEFAULT_ROUNDS = 200;
constexpr int DEFAULT_JOBS = 4;
constexpr std::uint64_t DEFAULT_SEED = 0x534E414B45;
constexpr std::uint32_t RAND_STATE_MASK = 0xFFFFFF;

// Entry h is the action that turns a snake to heading h, so the order must match HEADINGS.
constexpr KeyAction HEADING_ACTIONS[HEADING_COUNT] = {KeyAction::up, KeyAction::down,
                                                      KeyAction::left, KeyAction::right};

// The state of the generator for a round: a mix of the seed, the pairing, the level and the
// round's number.
std::uint32_t round_rand_state(std::uint64_t seed, int pairing, int level, int round) {
    // Each round is numbered before the mixing: pairing 2, level 3, round 5 gives 1 + 5 + 1000 *
    // (3 + 20) = 23006. The pairing counts by its place in the list, not by its bots, so the same
    // two bots get other rounds when they stand elsewhere among the --pair options.
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(
                                                         1 + round + 1000 * (level + 10 * pairing));
    // The multipliers and shifts are those of SplitMix64. They spread every input bit over the
    // word, so that neighbouring round numbers do not start the generator in similar states.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<std::uint32_t>(z) & RAND_STATE_MASK;
}

bool open_cell(int x, int y) {
    return !is_obstacle(get_tile_type(x, y));
}

// Free cells in a straight line from the head of snake, one way.
int free_run(const snake_type& snake, int heading) {
    // The count starts one step past the head, since the head's own cell is taken; 0 therefore
    // means that the very next cell is blocked.
    int run = 0;
    int x = snake.x + HEADINGS[heading].dx;
    int y = snake.y + HEADINGS[heading].dy;
    // There is no bounds check here: an obstacle tile is what ends the walk, so the map must have
    // one in every direction from the head.
    while (open_cell(x, y)) {
        ++run;
        x += HEADINGS[heading].dx;
        y += HEADINGS[heading].dy;
    }
    return run;
}

// The baseline: straight on; when the cell ahead is taken, it turns to the side with more free
// cells in a straight line (left on a tie); with both sides taken, it presses nothing.
int baseline_key(int i) {
    const snake_type& snake = player[i];
    // This is the exact opposite of the decides test in bot_key, so the baseline and the strengths
    // choose in the same kind of frame. The two conditions should change together.
    if (snake.move_timer < snake.move_delay || character_available(i) != 0) {
        return KEY_UNKNOWN;
    }
    if (free_run(snake, snake.direction) > 0) {
        return KEY_UNKNOWN;
    }
    // The two sides of a heading: the headings whose step is square to its own.
    int sides[2];
    int side_count = 0;
    for (int h = 0; h < HEADING_COUNT; ++h) {
        // A heading with dx of 0 is vertical, the others horizontal; the test keeps those on the
        // other axis. A snake going left thus gets up and down. The array has room for two, so
        // HEADINGS must hold no more than two headings on either axis.
        if ((HEADINGS[h].dx == 0) != (HEADINGS[snake.direction].dx == 0)) {
            sides[side_count++] = h;
        }
    }
    // The sides were collected in heading order, and a tie takes the first: left for a snake going
    // up or down, up for one going left or right. Runs of 3 and 5 cells pick the second side.
    const int first = free_run(snake, sides[0]);
    const int second = free_run(snake, sides[1]);
    if (first == 0 && second == 0) {
        return KEY_UNKNOWN;
    }
    return game_key_for_action(i, HEADING_ACTIONS[first >= second ? sides[0] : sides[1]]);
}

// Two bot numbers. All results are kept from the point of view of a and b, whichever player each
// of them was in a round.
struct Pairing {
    int a, b;
};

// What one (pairing, level) job sends back: counts, then the round lengths, then the timings.
struct JobResult {
    // Counted by bot, not by player number; the three add up to the rounds played.
    int a_wins, b_wins, draws;
    std::vector<int> round_frames;
    std::vector<int> ended_frames;      // of the rounds that ended before the cap
    // Left empty for the baseline, whose keys are not timed.
    std::vector<float> decision_ns[2];  // bot a's, bot b's
    float first_max[2];                 // the largest first time of a decision, a's and b's
};

using Clock = std::chrono::steady_clock;

// A decision slower than this is timed again on the same state (the computer only reads it):
// the system may have preempted the call.
constexpr double RETIME_ABOVE_NS = 200000.0;
// An upper limit: the repeats stop as soon as one timing is at or below RETIME_ABOVE_NS.
constexpr int RETIMES = 3;

double nanoseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The key of bot for player i in this frame. A strength's decisions are timed into times, each at
// the least of its first time and, when that is over RETIME_ABOVE_NS, RETIMES more; the largest
// first time goes into first_max.
int bot_key(int bot, int i, std::vector<float>& times, float& first_max) {
    if (bot == BASELINE) {
        return baseline_key(i);
    }
    const snake_type& snake = player[i];
    // Worked out before the call. In the other frames computer_key still runs, but its time is
    // dropped, so that frames without a decision do not pull the median down.
    const bool decides = snake.move_timer >= snake.move_delay && character_available(i) == 0;
    const ComputerStrength strength = static_cast<ComputerStrength>(bot);
    const Clock::time_point start = Clock::now();
    const int key = computer_key(i, strength);
    if (decides) {
        const double first = nanoseconds_since(start);
        double least = first;
        // A first time of 450 µs followed by 180 µs stops after one repeat: 180 µs goes into
        // times, while first_max still sees the 450 µs.
        for (int k = 0; k < RETIMES && least > RETIME_ABOVE_NS; ++k) {
            const Clock::time_point again = Clock::now();
            // The repeats are comparable only if they do the same work, so a different key ends
            // the process. In a job's child this happens before anything is written to the pipe,
            // so the parent reads end of file and reports the job as failed.
            if (computer_key(i, strength) != key) {
                std::fprintf(stderr,
                             "computer_tournament: a decision differed on the same state\n");
                std::exit(1);
            }
            least = std::min(least, nanoseconds_since(again));
        }
        times.push_back(static_cast<float>(least));
        first_max = std::max(first_max, static_cast<float>(first));
    }
    return key;
}

// Plays one round; returns the winning player (0, 1) or -1 for a draw, and its length.
int play_round(const int bots[2], int level, std::uint32_t rand_state, int& frames,
               std::vector<float>* times[2], float* first_max[2]) {
    // The order matters: the generator's state and the level are set after the restore, so it
    // cannot undo them, and before start_game, so they are in place when the round is set up. This
    // makes a round repeatable from its seed and independent of the one before.
    restore_start_state();
    next_rand = rand_state;
    game_level = static_cast<unsigned char>(level);
    start_game(2);
    // The count goes up in the body, before the rules run, so the frame that ends a round is
    // included: a round over in its first frame has length 1.
    for (frames = 0; frames < ROUND_FRAMES_CAP;) {
        // Both bots choose before play_frame_rules runs the frame, so neither sees the other's
        // move of this frame.
        for (int i = 0; i < 2; ++i) {
            const int key = bot_key(bots[i], i, *times[i], *first_max[i]);
            if (key != KEY_UNKNOWN) {
                queue_key(key);
            }
        }
        ++frames;
        if (play_frame_rules(2)) {
            // A player is out below zero energy; exactly zero is still in.
            const bool out[PLAYER_COUNT] = {player[0].energy < 0, player[1].energy < 0};
            return round_winner(2, out, false);
        }
    }
    // The cap was reached with nobody out, which counts as a draw.
    return -1;
}

JobResult run_job(const Pairing& pairing, int pairing_index, int level, int rounds,
                  std::uint64_t seed) {
    JobResult result = {};
    for (int round = 0; round < rounds; ++round) {
        // In odd rounds b plays as player 0 and a as player 1, so that an advantage of one
        // starting side does not favour one bot.
        const bool swapped = round % 2 == 1;
        const int bots[2] = {swapped ? pairing.b : pairing.a, swapped ? pairing.a : pairing.b};
        // play_round indexes these by player, the result by bot, so the pointers cross in swapped
        // rounds: in round 1 player 0 is b, and its times go to decision_ns[1].
        std::vector<float>* times[2] = {&result.decision_ns[swapped ? 1 : 0],
                                        &result.decision_ns[swapped ? 0 : 1]};
        float* first_max[2] = {&result.first_max[swapped ? 1 : 0],
                               &result.first_max[swapped ? 0 : 1]};
        int frames = 0;
        const int winner =
            play_round(bots, level, round_rand_state(seed, pairing_index, level, round), frames,
                       times, first_max);
        result.round_frames.push_back(frames);
        if (frames < ROUND_FRAMES_CAP) {
            result.ended_frames.push_back(frames);
        }
        // The winner is a player number and has to be turned back into a bot. In a swapped round
        // won by player 1, (winner == 0) is false and swapped is true; they differ, so the win
        // goes to a.
        if (winner < 0) {
            ++result.draws;
        } else if ((winner == 0) != swapped) {
            ++result.a_wins;
        } else {
            ++result.b_wins;
        }
    }
    return result;
}

// A job's result through a pipe: three counts, then each vector as its size and its elements.
bool write_bytes(int fd, const void* data, std::size_t size) {
    return write_all(fd, static_cast<const char*>(data), size);
}

// A pipe may hand over fewer bytes than asked for, hence the loop. End of file before size bytes
// is a failure: the child ended early. A size of 0 succeeds without reading, which empty vectors
// rely on.
bool read_all(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n <= 0) {
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The size and the elements travel as raw memory. That works because both ends are the same
// program after a fork, and as long as T is a plain type without pointers.
template <typename T>
bool write_vector(int fd, const std::vector<T>& v) {
    const std::size_t n = v.size();
    return write_bytes(fd, &n, sizeof n) && write_bytes(fd, v.data(), n * sizeof(T));
}

template <typename T>
bool read_vector(int fd, std::vector<T>& v) {
    std::size_t n = 0;
    if (!read_all(fd, &n, sizeof n)) {
        return false;
    }
    v.resize(n);
    return read_all(fd, v.data(), n * sizeof(T));
}

// The order of the fields is the whole format, with no tags between them. read_result must take
// them in the same order, so a new field of JobResult has to be added to both.
bool write_result(int fd, const JobResult& r) {
    const int counts[3] = {r.a_wins, r.b_wins, r.draws};
    return write_bytes(fd, counts, sizeof counts) &&
           write_bytes(fd, r.first_max, sizeof r.first_max) && write_vector(fd, r.round_frames) &&
           write_vector(fd, r.ended_frames) && write_vector(fd, r.decision_ns[0]) &&
           write_vector(fd, r.decision_ns[1]);
}

bool read_result(int fd, JobResult& r) {
    int counts[3];
    if (!read_all(fd, counts, sizeof counts)) {
        return false;
    }
    r.a_wins = counts[0];
    r.b_wins = counts[1];
    r.draws = counts[2];
    return read_all(fd, r.first_max, sizeof r.first_max) && read_vector(fd, r.round_frames) &&
           read_vector(fd, r.ended_frames) && read_vector(fd, r.decision_ns[0]) &&
           read_vector(fd, r.decision_ns[1]);
}

// Takes its own copy of the values, so that sorting leaves the caller's order alone.
template <typename T>
T percentile(std::vector<T> v, double fraction) {
    if (v.empty()) {
        return T{};
    }
    std::sort(v.begin(), v.end());
    // The index is rounded down and no values are averaged: of 4 values, 0.5 gives index 2, the
    // third smallest, and 0.99 gives 3.96, so index 3. The minimum keeps a fraction of 1 inside
    // the vector.
    const std::size_t k = std::min(v.size() - 1, static_cast<std::size_t>(fraction * v.size()));
    return v[k];
}

struct Options {
    std::vector<Pairing> pairings;
    int first_level = 1;
    int last_level = LEVEL_COUNT;
    int rounds = DEFAULT_ROUNDS;
    int jobs = DEFAULT_JOBS;
    std::uint64_t seed = DEFAULT_SEED;
};

int bot_by_name(const std::string& name) {
    for (int b = 0; b < BOT_COUNT; ++b) {
        if (name == BOT_NAMES[b]) {
            return b;
        }
    }
    return -1;
}

void usage(FILE* out) {
    std::fprintf(
        out,
        "usage: computer_tournament [--pair A,B]... [--levels FIRST-LAST] [--rounds N]\n"
        "                           [--jobs N] [--seed N]\n"
        "A and B are easy, normal, hard or baseline; without --pair, every two of them.\n"
        "Each pairing plays N rounds (default %d) on each level, its sides swapped every\n"
        "other round; --jobs runs that many pairing-and-level jobs at once (default %d).\n",
        DEFAULT_ROUNDS, DEFAULT_JOBS);
}

// Every option but --help is a name followed by a value, which is why --help is tested before a
// missing value is reported. On false, the reason has already been printed.
bool parse_options(int argc, char** argv, Options& options) {
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        if (arg == "--help") {
            usage(stdout);
            std::exit(0);
        }
        if (value == nullptr) {
            std::fprintf(stderr, "computer_tournament: %s needs a value\n", arg.c_str());
            return false;
        }
        // Steps over the value; the loop's own increment then reaches the next option.
        ++k;
        if (arg == "--pair") {
            const std::string v = value;
            // For "hard,easy" the comma is at 4, giving "hard" and "easy". Without a comma both
            // numbers become -1 and the pair is refused. A bot may be paired with itself.
            const std::size_t comma = v.find(',');
            const int a = comma == std::string::npos ? -1 : bot_by_name(v.substr(0, comma));
            const int b = comma == std::string::npos ? -1 : bot_by_name(v.substr(comma + 1));
            if (a < 0 || b < 0) {
                std::fprintf(stderr,
                             "computer_tournament: --pair %s: not two of easy, normal, "
                             "hard, baseline\n",
                             value);
                return false;
            }
            options.pairings.push_back({a, b});
        } else if (arg == "--levels") {
            // The comparisons come after the check that both numbers were read, so a lone "4" is
            // refused before the range is looked at.
            if (std::sscanf(value, "%d-%d", &options.first_level, &options.last_level) != 2 ||
                options.first_level < 1 || options.last_level > LEVEL_COUNT ||
                options.first_level > options.last_level) {
                std::fprintf(stderr, "computer_tournament: --levels %s: not FIRST-LAST in 1-9\n",
                             value);
                return false;
            }
        } else if (arg == "--rounds" || arg == "--jobs") {
            char* end = nullptr;
            const long n = std::strtol(value, &end, 10);
            // An empty value gives 0 and fails the lower limit; one too large for a long is
            // clamped by strtol and fails the upper limit, which also makes the cast to int
            // lossless.
            if (*end != '\0' || n < 1 || n > 1000000) {
                std::fprintf(stderr, "computer_tournament: %s %s: not a count\n", arg.c_str(),
                             value);
                return false;
            }
            (arg == "--rounds" ? options.rounds : options.jobs) = static_cast<int>(n);
        } else if (arg == "--seed") {
            char* end = nullptr;
            // Base 0 takes decimal and 0x-prefixed numbers alike, so the seed that main prints in
            // hexadecimal can be given back as it stands.
            options.seed = std::strtoull(value, &end, 0);
            if (*end != '\0') {
                std::fprintf(stderr, "computer_tournament: --seed %s: not a number\n", value);
                return false;
            }
        } else {
            std::fprintf(stderr, "computer_tournament: unknown option %s\n", arg.c_str());
            usage(stderr);
            return false;
        }
    }
    if (options.pairings.empty()) {
        for (int a = 0; a < BOT_COUNT; ++a) {
            for (int b = a + 1; b < BOT_COUNT; ++b) {
                // The stronger first, the baseline last.
                options.pairings.push_back(b == BASELINE ? Pairing{a, b} : Pairing{b, a});
            }
        }
    }
    return true;
}

// The parent's record of one child. pairing is an index into Options::pairings; pid and fd mean
// something only once the job has started.
struct Job {
    int pairing;
    int level;
    pid_t pid;
    int fd;
    JobResult result;
};

// Runs every job in child processes, at most jobs at once (the rules' state is global).
bool run_jobs(const Options& options, std::vector<Job>& jobs) {
    // next is the first job not yet started, done the number read to the end, and running holds
    // the indexes of the jobs between them, oldest first.
    std::size_t next = 0;
    std::size_t done = 0;
    std::vector<std::size_t> running;
    while (done < jobs.size()) {
        while (next < jobs.size() && running.size() < static_cast<std::size_t>(options.jobs)) {
            Job& job = jobs[next];
            int fds[2];
            if (pipe(fds) != 0) {
                std::perror("computer_tournament: pipe");
                return false;
            }
            // The child gets a copy of any text still buffered in stdio, and would print it a
            // second time if it left through std::exit, as bot_key can.
            std::fflush(nullptr);
            const pid_t pid = fork();
            if (pid < 0) {
                std::perror("computer_tournament: fork");
                return false;
            }
            if (pid == 0) {
                close(fds[0]);
                const JobResult r = run_job(options.pairings[job.pairing], job.pairing, job.level,
                                            options.rounds, options.seed);
                // _exit skips the exit handlers and the stdio flush, which belong to the parent.
                // The status is 0 only if the whole result went into the pipe.
                _exit(write_result(fds[1], r) ? 0 : 1);
            }
            // The parent has to give up its write end, or the pipe would never report end of file
            // and a child that died early would leave read_result waiting forever.
            close(fds[1]);
            job.pid = pid;
            job.fd = fds[0];
            running.push_back(next);
            ++next;
        }
        // Read the oldest running job to its end; the others keep running meanwhile.
        Job& job = jobs[running.front()];
        // The result is read before waitpid because a pipe holds a limited amount: a child with a
        // long result blocks in its write until someone reads, and waiting for it first would hang
        // both.
        const bool read = read_result(job.fd, job.result);
        close(job.fd);
        int status = 0;
        waitpid(job.pid, &status, 0);
        // A complete result is not enough; the child must also have ended normally with status 0.
        if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr,
                         "computer_tournament: the job of %s against %s on level %d failed\n",
                         BOT_NAMES[options.pairings[job.pairing].a],
                         BOT_NAMES[options.pairings[job.pairing].b], job.level);
            return false;
        }
        running.erase(running.begin());
        ++done;
    }
    return true;
}

// A strength's decision times as "median / 99th percentile / max" in µs (each decision at the
// least of its times, see bot_key); a dash for the baseline.
std::string decision_times(int bot, const std::vector<float>& ns) {
    if (bot == BASELINE || ns.empty()) {
        return "-";
    }
    char text[64];
    // The times are kept in nanoseconds and divided by 1000 for display: 12345 ns prints as 12.3.
    std::snprintf(text, sizeof text, "%.1f / %.1f / %.1f", percentile(ns, 0.5) / 1000.0,
                  percentile(ns, 0.99) / 1000.0, *std::max_element(ns.begin(), ns.end()) / 1000.0);
    return text;
}

// The median of frames in seconds of game time, or a dash for none.
std::string median_seconds(const std::vector<int>& frames) {
    if (frames.empty()) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", percentile(frames, 0.5) / double(FRAMES_PER_SECOND));
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        // Status 2 means a bad command line, 1 a job that failed.
        return 2;
    }
    std::printf("seed %#" PRIx64
                ", %d rounds a pairing and level, levels %d-%d, rounds capped at "
                "%d frames\n\n",
                options.seed, options.rounds, options.first_level, options.last_level,
                ROUND_FRAMES_CAP);
    std::vector<Job> jobs;
    for (std::size_t p = 0; p < options.pairings.size(); ++p) {
        for (int level = options.first_level; level <= options.last_level; ++level) {
            jobs.push_back({static_cast<int>(p), level, 0, -1, {}});
        }
    }
    if (!run_jobs(options, jobs)) {
        return 1;
    }
    // Gathered per strength over all its pairings and levels, on either side, for the last table.
    std::vector<float> times[COMPUTER_STRENGTH_COUNT];
    float first_max[COMPUTER_STRENGTH_COUNT] = {};
    std::printf(
        "| A against B | level | A wins | B wins | draws | A's share of decided | median round "
        "(s) | median ended round (s) | A's decisions (µs: median / p99 / max) | B's decisions "
        "|\n| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (std::size_t p = 0; p < options.pairings.size(); ++p) {
        const Pairing& pairing = options.pairings[p];
        int a = 0;
        int b = 0;
        int draws = 0;
        std::vector<int> lengths;
        std::vector<int> ended;
        std::vector<float> pairing_times[2];
        for (const Job& job : jobs) {
            if (job.pairing != static_cast<int>(p)) {
                continue;
            }
            const JobResult& r = job.result;
            // Draws are left out of the share: 120 wins, 60 losses and 20 draws give 120 of 180,
            // printed as 67 %. With no decided round the division is avoided and the cell says
            // (none).
            const int decided = r.a_wins + r.b_wins;
            std::printf(
                "| %s against %s | %d | %d | %d | %d | %s%.0f %% | %s | %s | %s | %s |\n",
                BOT_NAMES[pairing.a], BOT_NAMES[pairing.b], job.level, r.a_wins, r.b_wins, r.draws,
                decided == 0 ? "(none) " : "", decided == 0 ? 0.0 : 100.0 * r.a_wins / decided,
                median_seconds(r.round_frames).c_str(), median_seconds(r.ended_frames).c_str(),
                decision_times(pairing.a, r.decision_ns[0]).c_str(),
                decision_times(pairing.b, r.decision_ns[1]).c_str());
            a += r.a_wins;
            b += r.b_wins;
            draws += r.draws;
            // The raw values are pooled, so the medians in the "all" row are taken over every
            // round of the pairing and are not averages of the levels' medians.
            lengths.insert(lengths.end(), r.round_frames.begin(), r.round_frames.end());
            ended.insert(ended.end(), r.ended_frames.begin(), r.ended_frames.end());
            for (int side = 0; side < 2; ++side) {
                pairing_times[side].insert(pairing_times[side].end(), r.decision_ns[side].begin(),
                                           r.decision_ns[side].end());
                const int bot = side == 0 ? pairing.a : pairing.b;
                // The baseline has no slot: its number equals the size of times and first_max, so
                // indexing with it would run past their ends.
                if (bot != BASELINE) {
                    times[bot].insert(times[bot].end(), r.decision_ns[side].begin(),
                                      r.decision_ns[side].end());
                    first_max[bot] = std::max(first_max[bot], r.first_max[side]);
                }
            }
        }
        std::printf(
            "| **%s against %s** | all | **%d** | **%d** | **%d** | **%.1f %%** | %s | %s | %s | "
            "%s "
            "|\n",
            BOT_NAMES[pairing.a], BOT_NAMES[pairing.b], a, b, draws,
            a + b == 0 ? 0.0 : 100.0 * a / (a + b), median_seconds(lengths).c_str(),
            median_seconds(ended).c_str(), decision_times(pairing.a, pairing_times[0]).c_str(),
            decision_times(pairing.b, pairing_times[1]).c_str());
    }
    std::printf(
        "\n| strength | decisions | median (µs) | 99th percentile (µs) | max (µs) | max as first "
        "timed (µs) |\n| --- | --- | --- | --- | --- | --- |\n");
    for (int s = 0; s < COMPUTER_STRENGTH_COUNT; ++s) {
        const std::vector<float>& ns = times[s];
        // A strength that made no timed decision gets no row; the check also keeps max_element
        // from returning the end of an empty vector, which must not be dereferenced.
        if (!ns.empty()) {
            std::printf("| %s | %zu | %.1f | %.1f | %.1f | %.1f |\n", BOT_NAMES[s], ns.size(),
                        percentile(ns, 0.5) / 1000.0, percentile(ns, 0.99) / 1000.0,
                        *std::max_element(ns.begin(), ns.end()) / 1000.0, first_max[s] / 1000.0);
        }
    }
    return 0;
}
