// The converter's command line: --help, --version and unknown arguments start no SDL and touch
// no file.
#include <string>
#include <vector>

#include "case_names.h"
#include "convert.h"
#include "fontconv_support.h"
#include "version.h"

namespace {

using case_names::PrintTo;

struct argument_case {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_start;
    std::string err;
};

const std::string USAGE = "usage: fontconv [--help | --version]\n";

const argument_case ARGUMENTS[] = {
    {"Help", {"--help"}, 0, USAGE, ""},
    {"Version", {"--version"}, 0, "fontconv " FONTCONV_VERSION "\n", ""},
    {"UnknownOption", {"--verbose"}, 2, "", "fontconv: unknown argument: --verbose\n" + USAGE},
    {"FileName", {"font2.bmp"}, 2, "", "fontconv: unknown argument: font2.bmp\n" + USAGE},
    {"HelpWithMore", {"--help", "extra"}, 2, "", "fontconv: unknown argument: extra\n" + USAGE},
    // The control case: without arguments the run does start SDL, which fails on this driver.
    {"NoneStartsSdl", {}, 1, "Unable to init SDL: ", ""},
};

}  // namespace

class Arguments : public FontconvTest, public ::testing::WithParamInterface<argument_case> {};

TEST_P(Arguments, AnswerWithoutStartingSdlOrTouchingFiles) {
    save_strip(test_image(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 0xFFFFFF));
    write_file(dir_ / "bitmap-pc.txt", "previous table\n");
    const auto before = folder_snapshot(dir_);

    // A video driver that does not exist: a run that started SDL would fail and say so.
    const run_result run = run_fontconv(GetParam().args, {"SDL_VIDEODRIVER=no-such-driver"});

    EXPECT_EQ(run.status, GetParam().status);
    EXPECT_EQ(run.out.substr(0, GetParam().out_start.size()), GetParam().out_start);
    if (GetParam().out_start.empty()) {
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(folder_snapshot(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(Fontconv, Arguments, ::testing::ValuesIn(ARGUMENTS), case_names::by_name);
