// Replacing both outputs, with moves refused on purpose in process or by the system: all of them
// or none.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "case_names.h"
#include "convert.h"
#include "fontconv_support.h"
#include "output_files.h"

namespace {

using case_names::PrintTo;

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

INSTANTIATE_TEST_SUITE_P(Fontconv, ReplaceOutputs, ::testing::ValuesIn(CASES), case_names::by_name);

namespace {

// Sets or clears the immutable flag of a file; false where the file system or the user cannot.
bool set_immutable(const std::string& path, bool on) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

}  // namespace

TEST_F(FontconvTest, ImmutableSecondOutputLeavesBothOutputsAsTheyWere) {
    // The system's own refusal of the second output, in the real program.
    save_strip(test_image(STRIP_MIN_WIDTH, STRIP_MIN_HEIGHT, 0xFFFFFF));
    write_file(dir_ / "bitmap-pc.txt", "previous table\n");
    write_file(dir_ / "bitmap-fpga.txt", "previous listing\n");
    const std::string second = (dir_ / "bitmap-fpga.txt").string();
    if (!set_immutable(second, true)) {
        GTEST_SKIP() << "files cannot be made immutable here (needs root and a file system "
                        "that keeps the flag)";
    }
    const auto before = folder_snapshot(dir_);

    const run_result run = run_fontconv({}, {}, 20);
    set_immutable(second, false);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(own_messages(run.err), "fontconv: bitmap-fpga.txt: cannot replace: " +
                                         std::string(std::strerror(EPERM)) + "\n");
    EXPECT_EQ(folder_snapshot(dir_), before);
}
