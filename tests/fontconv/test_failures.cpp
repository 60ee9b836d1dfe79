// Runs of the converter that must fail: each leaves the folder exactly as it was.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "bmp_writer.h"
#include "case_names.h"
#include "convert.h"
#include "fontconv_support.h"

namespace fs = std::filesystem;

namespace {

using case_names::PrintTo;

struct failure_case {
    const char* name;
    void (*prepare)(const fs::path& dir);
    const char* out_start;  // what standard output starts with; nullptr: either message
    const char* err;        // the lines fontconv writes to standard error
};

std::vector<std::uint8_t> good_strip_bytes() {
    const test_image strip(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 0xFFFFFF);
    return encode_bmp(strip.width, strip.height, 24, strip.pixels);
}

void save_bytes(const fs::path& dir, std::vector<std::uint8_t> bytes) {
    ASSERT_TRUE(write_bytes((dir / "font2.bmp").c_str(), bytes));
}

void save_sized_strip(const fs::path& dir, int width, int height) {
    const test_image strip(width, height, 0xFFFFFF);
    save_bytes(dir, encode_bmp(width, height, 24, strip.pixels));
}

// An output name taken by a folder, which no rename can replace.
void folder_for(const fs::path& dir, const char* name) {
    save_bytes(dir, good_strip_bytes());
    fs::remove(dir / name);
    fs::create_directory(dir / name);
    write_file(dir / name / "inside", "kept\n");
}

const failure_case FAILURES[] = {
    {"NoStrip", [](const fs::path&) {}, "IMG_Load: ", ""},
    {"NotAnImage", [](const fs::path& dir) { write_file(dir / "font2.bmp", "not an image\n"); },
     "IMG_Load: ", ""},
    {"TruncatedStrip",
     [](const fs::path& dir) {
         std::vector<std::uint8_t> bytes = good_strip_bytes();
         bytes.resize(bytes.size() / 2);
         save_bytes(dir, bytes);
     },
     "",
     "fontconv: font2.bmp: the BMP header claims 575x9 pixels of 24 bits, more than its 7803 bytes "
     "can hold\n"},
    {"HeaderOnly",
     [](const fs::path& dir) {
         std::vector<std::uint8_t> bytes = good_strip_bytes();
         bytes.resize(54);
         save_bytes(dir, bytes);
     },
     "",
     "fontconv: font2.bmp: the BMP header claims 575x9 pixels of 24 bits, more than its 54 bytes "
     "can hold\n"},
    // Found by fuzzing: headers cut short, which the loader would fill from uninitialised memory.
    {"HeaderCutAt7Bytes",
     [](const fs::path& dir) {
         save_bytes(dir, {'B', 'M', 0x01, 0x00, 0x01, 0x00, 0x00});
     },
     "", "fontconv: font2.bmp: the BMP header is cut short\n"},
    {"HeaderCutAt13Bytes",
     [](const fs::path& dir) {
         save_bytes(dir,
                    {'B', 'M', 0x3a, 0x05, 0x00, 0x01, 0x4d, 0x3a, 0x0d, 0x00, 0x01, 0x00, 0x00});
     },
     "", "fontconv: font2.bmp: the BMP header is cut short\n"},
    // 118 bytes that would make the loader clear a surface of 2 GiB.
    {"ClaimBeyondFileSize",
     [](const fs::path& dir) {
         save_bytes(dir, bmp_claim(8192, 65535, 32, 0, std::vector<std::uint8_t>(64)));
     },
     "",
     "fontconv: font2.bmp: the BMP header claims 8192x65535 pixels of 32 bits, more than its 118 "
     "bytes can hold\n"},
    // Run lengths can end an image of any size at once: only the pixel bound applies.
    {"RunLengthClaimBeyondPixelBound",
     [](const fs::path& dir) {
         save_bytes(dir, bmp_claim(8192, -8193, 8, 1, {0, 1}));
     },
     "",
     "fontconv: font2.bmp: the BMP header claims 8192x8193 pixels, more than the 67108864 this "
     "tool loads\n"},
    // Not regular files: a FIFO without a writer would block an open or read for ever.
    {"StripIsAFifo",
     [](const fs::path& dir) { ASSERT_EQ(mkfifo((dir / "font2.bmp").c_str(), 0644), 0); }, "",
     "fontconv: font2.bmp: not a regular file\n"},
    {"StripIsAFolder", [](const fs::path& dir) { fs::create_directory(dir / "font2.bmp"); }, "",
     "fontconv: font2.bmp: not a regular file\n"},
    {"StripIsADevice",
     [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "font2.bmp"); }, "",
     "fontconv: font2.bmp: not a regular file\n"},
    {"OneColumnTooNarrow", [](const fs::path& dir) { save_sized_strip(dir, 574, 9); }, "",
     "fontconv: font2.bmp: image is 574x9 pixels, the least size is 575x9\n"},
    {"OneRowTooLow", [](const fs::path& dir) { save_sized_strip(dir, 575, 8); }, "",
     "fontconv: font2.bmp: image is 575x8 pixels, the least size is 575x9\n"},
    {"TinyImage", [](const fs::path& dir) { save_sized_strip(dir, 1, 1); }, "",
     "fontconv: font2.bmp: image is 1x1 pixels, the least size is 575x9\n"},
    {"PcTableNameIsAFolder", [](const fs::path& dir) { folder_for(dir, "bitmap-pc.txt"); }, "",
     "fontconv: bitmap-pc.txt: cannot replace: Is a directory\n"},
    {"FpgaListingNameIsAFolder", [](const fs::path& dir) { folder_for(dir, "bitmap-fpga.txt"); },
     "", "fontconv: bitmap-fpga.txt: cannot replace: Is a directory\n"},
};

}  // namespace

class FailedRun : public FontconvTest, public ::testing::WithParamInterface<failure_case> {};

TEST_P(FailedRun, ExitsWithOneAndLeavesEveryFileAsItWas) {
    write_file(dir_ / "bitmap-pc.txt", "previous table\n");
    write_file(dir_ / "bitmap-fpga.txt", "previous listing\n");
    GetParam().prepare(dir_);
    const auto before = folder_snapshot(dir_);

    // Bounded well below CTest's limit: a run that hangs is ended and fails here.
    const run_result run = run_fontconv({}, {}, 20);

    EXPECT_EQ(run.status, 1);
    if (GetParam().out_start != nullptr) {
        const std::string out_start = GetParam().out_start;
        if (out_start.empty()) {
            EXPECT_EQ(run.out, "");
        } else {
            // SDL's reason follows the message.
            EXPECT_EQ(run.out.rfind(out_start, 0), 0u) << run.out;
            EXPECT_GT(run.out.size(), out_start.size() + 1) << run.out;
        }
        EXPECT_EQ(own_messages(run.err), GetParam().err) << run.err;
    }
    EXPECT_EQ(folder_snapshot(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(Fontconv, FailedRun, ::testing::ValuesIn(FAILURES), case_names::by_name);
