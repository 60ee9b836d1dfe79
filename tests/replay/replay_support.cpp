// What the replay tests and tools share.
#include "replay_support.h"

#include <SDL.h>

#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "graphics.h"
#include "keys.h"
#include "record.h"
#include "rules.h"

namespace {

std::FILE* digests_out = nullptr;
int games_ended = 0;

void write_digest_at_game_end() {
    write_game_digest_line(digests_out);
}

void push_event(Uint8 type, int k, int mod = 0) {
    SDL_Event event;
    std::memset(&event, 0, sizeof event);
    event.type = type;
    if (type == SDL_KEYDOWN) {
        event.key.type = type;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = static_cast<SDLKey>(k);
        event.key.keysym.mod = static_cast<SDLMod>(mod);
    }
    if (SDL_PushEvent(&event) != 0) {
        std::fprintf(stderr, "SDL_PushEvent: %s\n", SDL_GetError());
        std::abort();
    }
}

}  // namespace

void push_key(int k) {
    push_event(SDL_KEYDOWN, k);
}

void press_scripted_keys(std::span<const ScriptedKey> script, unsigned long call) {
    for (const ScriptedKey& k : script) {
        for (int n = 0; n < (k.call == call ? k.times : 0); ++n) {
            push_event(SDL_KEYDOWN, k.key, k.mod);
        }
    }
}

void push_window_close() {
    push_event(SDL_QUIT, 0);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int run_program(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"snake"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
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
        std::exit(3);
    }
    game_end_hook = write_digest_at_game_end;
    std::exit(run_program({"--replay", record_path, "--fast"}));
}
