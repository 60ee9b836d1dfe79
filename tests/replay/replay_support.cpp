// What the replay tests and tools share.
#include "replay_support.h"

#include <cinttypes>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "flow/graphics.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/rules.h"
#include "rules/state.h"

namespace {

// Set before the run starts, since the observer's hook takes no argument that could carry it.
std::FILE* digests_out = nullptr;
int games_ended = 0;

void write_digest_at_game_end() {
    write_game_digest_line(digests_out);
}

constexpr flow_ops DIGEST_AT_GAME_END = {nullptr, write_digest_at_game_end};

}  // namespace

int run_program(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"snake"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of words, so words must be complete by now and outlive
    // the call.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    // The closing null is not counted in argc: two arguments give argc 3 and four entries here.
    argv.push_back(nullptr);
    return game_main(static_cast<int>(words.size()), argv.data());
}

void write_game_digest_line(std::FILE* out) {
    ++games_ended;
    std::fprintf(out, "game %d call %lu level %d restart %d digest %016" PRIx64 "\n", games_ended,
                 process_event_calls, game_level, game_restart, game_state_digest());
    std::fflush(out);
}

void replay_writing_digests(const char* record_path, const char* digests_path) {
    digests_out = std::fopen(digests_path, "w");
    if (digests_out == nullptr) {
        std::perror(digests_path);
        // Status 3 stays distinct from the replay's own 1 and 2.
        std::exit(3);
    }
    flow_observer = &DIGEST_AT_GAME_END;
    // If the program returns, as for a refused record, its status still ends the process, as
    // [[noreturn]] requires.
    std::exit(run_program({"--replay", record_path, "--fast"}));
}
