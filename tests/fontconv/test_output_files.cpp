// Replacing both outputs in process, with moves refused on purpose: all of them or none.
#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "fontconv_support.h"
#include "output_files.h"

namespace {

struct replace_case {
    const char* name;
    bool outputs_exist;   // both outputs hold an older version before the run
    bool exchange_works;  // the file system can swap two names (RENAME_EXCHANGE)
    bool refuse_second;   // the first move onto the second output's name is refused
};

const replace_case CASES[] = {
    {"SecondRefusedOverOldOutputs", true, true, true},
    {"SecondRefusedWithoutExchange", true, false, true},
    {"SecondRefusedWithoutOldOutputs", false, true, true},
    {"SecondRefusedWithoutOldOutputsOrExchange", false, false, true},
    {"BothReplaced", true, true, false},
    {"BothReplacedWithoutExchange", true, false, false},
    {"BothCreated", false, true, false},
};

// What the fake move refuses, set by each test.
bool exchange_works = true;
std::string refused_destination;

int fake_rename(const char* from, const char* to, unsigned flags) {
    if (flags == RENAME_EXCHANGE && !exchange_works) {
        errno = EINVAL;
        return -1;
    }
    if (to == refused_destination) {
        refused_destination.clear();
        errno = EPERM;
        return -1;
    }
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
}

void PrintTo(const replace_case& c, std::ostream* os) {
    *os << c.name;
}

}  // namespace

class ReplaceOutputs : public FontconvTest, public ::testing::WithParamInterface<replace_case> {
  protected:
    void TearDown() override {
        output_rename = saved_;
        FontconvTest::TearDown();
    }

    int (*saved_)(const char*, const char*, unsigned) = output_rename;
};

TEST_P(ReplaceOutputs, PutsBothInPlaceOrLeavesBothAsTheyWere) {
    const replace_case& c = GetParam();
    const std::string first = (dir_ / "bitmap-pc.txt").string();
    const std::string second = (dir_ / "bitmap-fpga.txt").string();
    if (c.outputs_exist) {
        write_file(first, "previous table\n");
        write_file(second, "previous listing\n");
    }
    const auto before = folder_snapshot(dir_);
    exchange_works = c.exchange_works;
    refused_destination = c.refuse_second ? second : "";
    output_rename = fake_rename;
    const output_file outputs[] = {{first.c_str(), "new table\n", 10},
                                   {second.c_str(), "new listing\n", 12}};

    testing::internal::CaptureStderr();
    const bool replaced = replace_outputs(outputs, 2);
    const std::string err = testing::internal::GetCapturedStderr();

    if (c.refuse_second) {
        EXPECT_FALSE(replaced);
        EXPECT_EQ(err, "fontconv: " + second + ": cannot replace: " + std::strerror(EPERM) + "\n");
        EXPECT_EQ(folder_snapshot(dir_), before);
    } else {
        EXPECT_TRUE(replaced);
        EXPECT_EQ(err, "");
        EXPECT_EQ(folder_snapshot(dir_), (decltype(before){{"bitmap-fpga.txt", "new listing\n"},
                                                           {"bitmap-pc.txt", "new table\n"}}));
    }
}

INSTANTIATE_TEST_SUITE_P(Fontconv, ReplaceOutputs, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });
