// The synctest: every golden record played through the network game's rollback callbacks, the
// save, load and advance of the real game (net_game.h), with a correction forced at every call,
// as a network game would make one when the other side's keys come late: after each call the
// state of a few calls back is restored and those calls run again with the same keys. The
// record's marks and the digest line of every game must come out as the record's local replay
// gives them, so a piece of state that the save leaves out shows here, with no network at all.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "flow/graphics.h"
#include "flow/native/net_game.h"
#include "replay_support.h"
#include "rules/keys.h"
#include "rules/level.h"
#include "rules/rules.h"
#include "rules/state.h"
#include "rules/tally.h"
#include "test_support.h"

namespace {

// The most calls a correction runs again: as far back as the prediction window reaches.
constexpr unsigned long CORRECTION_CALLS = NET_PREDICTION_CALLS;
static_assert(CORRECTION_CALLS < NET_SAVE_SLOTS, "the slots hold every call run again");

// What a record says, call by call: its keys, its marks' digests and the call it ends in.
struct Record {
    std::map<unsigned long, std::vector<int>> keys;
    std::map<unsigned long, std::uint64_t> marks;  // version 1 records have none
    unsigned long last_call = 0;
    bool closed = false;  // ends with its close or leave line: that call's rules never run
};

Record read_record(const std::string& text) {
    Record r;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        unsigned long call = 0;
        words >> word >> call;
        if (word == "key") {
            int code = 0;
            words >> code;
            r.keys[call].push_back(code);
        } else if (word == "call") {
            std::string digest;
            if (words >> digest) {
                r.marks[call] = std::stoull(digest, nullptr, 16);
            }
        } else if (word == "close" || word == "leave") {
            r.closed = true;
        } else {
            continue;
        }
        r.last_call = std::max(r.last_call, call);
    }
    return r;
}

int slot_of(unsigned long call) {
    return static_cast<int>(call % NET_SAVE_SLOTS);
}

// The record's calls, run through the rollback callbacks as the driver runs them.
struct Synctest {
    const Record& record;
    std::FILE* out;
    unsigned long next = 1;  // the call that runs next

    // Saves the start of call and runs it with the record's keys.
    void run(unsigned long call, bool again) {
        NET_GAME_OPS.save(nullptr, slot_of(call));
        const auto found = record.keys.find(call);
        const std::vector<int> none;
        const std::vector<int>& keys = found != record.keys.end() ? found->second : none;
        NET_GAME_OPS.advance(nullptr, call, keys.data(), static_cast<int>(keys.size()), again);
    }

    // Says why on the digest lines and ends the run with status 0: the lines differ.
    template <typename... Values>
    [[noreturn]] void stop(const char* format, Values... values) {
        std::fprintf(out, format, values...);
        std::fclose(out);
        std::_Exit(0);
    }

    // Stops when call's mark differs from the state at its start.
    void check_mark(unsigned long call) {
        const auto mark = record.marks.find(call);
        const std::uint64_t digest = game_state_digest();
        if (mark != record.marks.end() && mark->second != digest) {
            stop("call %lu: digest %016" PRIx64 ", the record's %016" PRIx64 "\n", call, digest,
                 mark->second);
        }
    }

    // Runs the calls of a screen until the call that ends it; false at the record's end.
    bool play_screen(NetScreen on, int players) {
        net_game_begin_screen(on, players);
        const unsigned long first = next;
        while (net_game.over_at == 0) {
            check_mark(next);
            if (next >= record.last_call && (record.closed || next > record.last_call)) {
                return false;
            }
            const unsigned long call = next++;
            run(call, false);
            const std::uint64_t ran_once = game_state_digest();
            // The correction: back to the start of an earlier call of this screen, every call
            // since run again.
            const unsigned long back = std::min(1 + call % CORRECTION_CALLS, call - first + 1);
            const unsigned long from = call + 1 - back;
            NET_GAME_OPS.load(nullptr, slot_of(from));
            for (unsigned long c = from; c <= call; ++c) {
                run(c, true);
            }
            if (game_state_digest() != ran_once) {
                stop("call %lu: run again from call %lu, it ends in another state\n", call, from);
            }
            net_game_sound_frame();
        }
        net_game_end_screen();
        return true;
    }

    // The flow of a network session over the record: title screens and the games they start,
    // a digest line at the end of each game, until the record ends.
    void play() {
        net_game_begin_session();
        reset_match_tally();
        for (;;) {
            setupLevel(player, TITLE_LEVEL);
            print_title_lines();
            if (!play_screen(NetScreen::title, 0)) {
                return;
            }
            const int players = net_game.chosen_players;
            game_level = 0;
            game_restart = 0;
            while (game_restart == 0) {
                empty_key_queues();
                start_game(players);
                if (!play_screen(NetScreen::game, players)) {
                    return;
                }
                count_round_end(players);
                write_game_digest_line(out);
                clear_snakes(players);
            }
        }
    }
};

// Plays the record at record_path so, writing its digest lines to digests_path, and ends the
// process with status 0; at a mark that differs, or a call that ran again into another state,
// the last line says so and the run stops there.
[[noreturn]] void synctest_writing_digests(const std::string& record_path,
                                           const std::string& digests_path) {
    const Record record = read_record(read_file(record_path));
    std::FILE* out = std::fopen(digests_path.c_str(), "w");
    if (out == nullptr || record.last_call == 0) {
        std::_Exit(4);
    }
    reset_game_state();
    Synctest run{record, out};
    run.play();
    std::fclose(out);
    std::_Exit(0);
}

// The golden records: every record beside its digests.
std::vector<std::string> golden_records() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(GOLDEN_DIR)) {
        if (entry.path().extension() == ".digests") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenRecordSynctest : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenRecordSynctest, EveryDigestMatchesWithACorrectionAtEveryCall) {
    const std::string golden = std::string(GOLDEN_DIR) + "/" + GetParam();
    const std::string expected = read_file(golden + ".digests");
    ASSERT_FALSE(expected.empty()) << GetParam() << ".digests is missing";
    const std::string digests =
        ::testing::TempDir() + GetParam() + "_synctest_" + std::to_string(getpid()) + ".digests";

    EXPECT_EXIT(synctest_writing_digests(golden + ".record", digests), ::testing::ExitedWithCode(0),
                "");

    EXPECT_EQ(read_file(digests), expected)
        << "played through the rollback callbacks with corrections, the record no longer gives "
           "its digests: a piece of the game's state escapes the save, or a call is no pure "
           "function of the state and its keys";
    std::remove(digests.c_str());
}

INSTANTIATE_TEST_SUITE_P(GoldenRecords, GoldenRecordSynctest, ::testing::ValuesIn(golden_records()),
                         [](const auto& info) { return info.param; });

}  // namespace
