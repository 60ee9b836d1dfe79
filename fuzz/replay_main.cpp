// Runs the fuzz target once on each file named, or on each file of each folder named, without
// libFuzzer: for replaying a corpus under valgrind on an uninstrumented build.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

bool replay_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
        return false;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    long replayed = 0;
    bool all_read = true;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path named(argv[i]);
        std::error_code error;
        if (std::filesystem::is_directory(named, error)) {
            for (const auto& entry : std::filesystem::directory_iterator(named)) {
                if (entry.is_regular_file()) {
                    all_read = replay_file(entry.path()) && all_read;
                    ++replayed;
                }
            }
        } else {
            all_read = replay_file(named) && all_read;
            ++replayed;
        }
    }
    std::printf("replayed %ld inputs\n", replayed);
    return all_read ? 0 : 1;
}
