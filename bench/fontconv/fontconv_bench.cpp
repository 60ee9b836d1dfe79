// Speed of the converter: both tables from a loaded strip, the same from the file's bytes, and
// the whole fontconv process on the game's strip.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "convert.h"

namespace fs = std::filesystem;

namespace {

const fs::path STRIP = ARTWORK_DIR "/font2.bmp";

glyph_tables tables;

std::vector<char> strip_bytes() {
    std::ifstream in(STRIP, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both tables from a surface already loaded: the conversion alone.
void BM_ConvertLoadedStrip(benchmark::State& state) {
    SDL_Surface* strip = IMG_Load(STRIP.c_str());
    if (strip == nullptr) {
        state.SkipWithError(IMG_GetError());
        return;
    }
    for (auto _ : state) {
        convert_strip(strip, tables);
        benchmark::DoNotOptimize(tables);
    }
    SDL_FreeSurface(strip);
}
BENCHMARK(BM_ConvertLoadedStrip);

// The fuzz target's path: file bytes in memory, decoded, checked and converted.
void BM_DecodeAndConvertStrip(benchmark::State& state) {
    const std::vector<char> bytes = strip_bytes();
    char reason[128];
    for (auto _ : state) {
        SDL_Surface* strip =
            IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (strip == nullptr || !strip_usable(strip, reason, sizeof reason)) {
            state.SkipWithError("the artwork strip does not load");
            return;
        }
        convert_strip(strip, tables);
        benchmark::DoNotOptimize(tables);
        SDL_FreeSurface(strip);
    }
}
BENCHMARK(BM_DecodeAndConvertStrip);

// The whole program on the dummy video driver, start-up and exit included, in a scratch folder.
void BM_WholeProcess(benchmark::State& state) {
    char name[] = "/tmp/fontconv-bench-XXXXXX";
    if (mkdtemp(name) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const fs::path dir = name;
    fs::copy_file(STRIP, dir / "font2.bmp");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path program = fs::absolute(FONTCONV_BINARY);
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        int status = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0 ||
            waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("fontconv failed");
            break;
        }
    }
    fs::current_path(here);
    fs::remove_all(dir);
}
BENCHMARK(BM_WholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
