// The Debian packages, built from a temporary copy of the source by dpkg-buildpackage, checked
// by lintian, unpacked with dpkg-deb -x into temporary roots, and the unpacked game started in
// a private X server. Nothing is installed into the machine.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "child_process.h"
#include "screen_picture.h"
#include "version.h"
#include "x_session.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

constexpr milliseconds TITLE_TIMEOUT{15000};
constexpr int LOG_LINES_SHOWN = 60;
const std::string APP_ID = SNAKE_APP_ID;
const std::string PLAYER_DOCS = "usr/share/doc/snake/";

// Every file each package holds, relative to the root it unpacks into.
std::set<std::string> expected_files(const std::string& package) {
    if (package == "fontconv") {
        return {"usr/bin/fontconv", "usr/share/man/man1/fontconv.1.gz",
                "usr/share/metainfo/org.snakecontributors.fontconv.metainfo.xml",
                "usr/share/doc/fontconv/changelog.gz", "usr/share/doc/fontconv/copyright"};
    }
    std::set<std::string> files = {
        "usr/games/snake",
        "usr/share/applications/" + APP_ID + ".desktop",
        "usr/share/metainfo/" + APP_ID + ".metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/" + APP_ID + ".svg",
        "usr/share/man/man6/snake.6.gz",
        "usr/share/doc/snake/changelog.gz",
        "usr/share/doc/snake/copyright",
        "usr/share/snake/keys/azerty.conf",
        "usr/share/snake/keys/no-keypad.conf",
    };
    for (const char* size : {"16", "24", "32", "48", "64", "128", "256"}) {
        files.insert("usr/share/icons/hicolor/" + std::string(size) + "x" + size + "/apps/" +
                     APP_ID + ".png");
    }
    // The player's documentation, laid out as in the source: the README and all of docs/.
    files.insert(PLAYER_DOCS + "README.md");
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(fs::path(SOURCE_DIR) / "docs")) {
        if (!entry.is_directory()) {
            files.insert(PLAYER_DOCS + fs::relative(entry.path(), SOURCE_DIR).string());
        }
    }
    return files;
}

// A file of the package under the name it has in the source: dh_compress gzips the documents it
// finds large enough, which leaves them the same documents.
std::string source_name(const std::string& file) {
    const bool compressed_document = file.starts_with(PLAYER_DOCS) && file.ends_with(".gz") &&
                                     file != PLAYER_DOCS + "changelog.gz";
    return compressed_document ? file.substr(0, file.size() - 3) : file;
}

// Runs a shell command line with its output into log; true when it exits with status 0. A build
// of the packages takes minutes: the bound only stops one that hangs.
bool run(const std::string& command, const fs::path& log) {
    const ProgramRun run =
        run_child({.argv = {"/bin/sh", "-c", command}}, std::chrono::minutes{20});
    std::ofstream(log, std::ios::binary) << run.out << run.err;
    return run.code() == 0;
}

// The last lines of a log, for a failure report.
std::string tail_of(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    std::ostringstream out;
    out << log.string() << ":\n";
    const size_t first = lines.size() > LOG_LINES_SHOWN ? lines.size() - LOG_LINES_SHOWN : 0;
    for (size_t i = first; i < lines.size(); ++i) {
        out << lines[i] << "\n";
    }
    return out.str();
}

// The one file in folder whose name starts with prefix and ends with suffix; empty if none.
fs::path find_file(const fs::path& folder, const std::string& prefix, const std::string& suffix) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix)) {
            return entry.path();
        }
    }
    return {};
}

// The files and symbolic links under root, relative to it.
std::set<std::string> files_under(const fs::path& root) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_directory()) {
            files.insert(fs::relative(entry.path(), root).string());
        }
    }
    return files;
}

// The packages are built once for all the tests below, in a folder removed when all passed.
class DebianPackages : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char folder_template[] = "/tmp/snake-package-test-XXXXXX";
        if (mkdtemp(folder_template) == nullptr) {
            return;
        }
        work = folder_template;
        const fs::path source = work / "snake";
        fs::create_directory(source);
        // The copy leaves out build folders and what an earlier package build left behind.
        const std::string copy =
            "tar -C '" SOURCE_DIR
            "' --exclude=./.git '--exclude=./build*' '--exclude=./obj-*'"
            " --exclude=./debian/.debhelper --exclude=./debian/snake --exclude=./debian/fontconv"
            " --exclude=./debian/tmp --exclude=./debian/files '--exclude=./debian/*.substvars'"
            " --exclude=./debian/debhelper-build-stamp -cf - . | tar -C '" +
            source.string() + "' -xf -";
        if (!run(copy, work / "copy.log")) {
            return;
        }
        built = run("cd '" + source.string() + "' && DEB_BUILD_OPTIONS=parallel=" +
                        std::to_string(BUILD_JOBS) + " dpkg-buildpackage -us -uc -b",
                    work / "build.log");
    }

    static void TearDownTestSuite() {
        if (!work.empty() && ::testing::UnitTest::GetInstance()->failed_test_count() == 0) {
            std::error_code ignored;
            fs::remove_all(work, ignored);
        } else if (!work.empty()) {
            fprintf(stderr, "package test: its files are kept in %s\n", work.c_str());
        }
    }

    void SetUp() override {
        ASSERT_FALSE(work.empty()) << "no temporary folder for the packages";
        ASSERT_TRUE(built) << "dpkg-buildpackage -us -uc -b failed\n"
                           << tail_of(work / "build.log");
    }

    // Unpacks the package into a root of its own; returns the root, empty on failure.
    static fs::path unpack(const std::string& package) {
        const fs::path deb = find_file(work, package + "_", ".deb");
        const fs::path root = work / ("root-" + package);
        if (deb.empty() || !run("dpkg-deb -x '" + deb.string() + "' '" + root.string() + "'",
                                work / ("unpack-" + package + ".log"))) {
            return {};
        }
        return root;
    }

    static inline fs::path work;
    static inline bool built = false;
};

TEST_F(DebianPackages, LintianFindsNoErrorAndNoWarning) {
    const fs::path changes = find_file(work, "snake_", ".changes");
    ASSERT_FALSE(changes.empty()) << "no .changes file in " << work;
    const fs::path log = work / "lintian.log";
    EXPECT_TRUE(run("lintian --fail-on error,warning --info '" + changes.string() + "'", log))
        << tail_of(log);
}

TEST_F(DebianPackages, EachPackageHoldsExactlyItsFiles) {
    for (const std::string package : {"snake", "fontconv"}) {
        const fs::path root = unpack(package);
        ASSERT_FALSE(root.empty()) << "cannot unpack the " << package << " package";
        std::set<std::string> found;
        for (const std::string& file : files_under(root)) {
            found.insert(source_name(file));
        }
        const std::set<std::string> wanted = expected_files(package);
        for (const std::string& file : wanted) {
            EXPECT_TRUE(found.contains(file)) << package << " lacks " << file;
        }
        for (const std::string& file : found) {
            EXPECT_TRUE(wanted.contains(file)) << package << " holds the unexpected " << file;
        }
    }
}

// Every installed file or folder that the manual page names is in the package.
TEST_F(DebianPackages, ManualPageNamesOnlyShippedFiles) {
    const fs::path root = unpack("snake");
    ASSERT_FALSE(root.empty()) << "cannot unpack the snake package";
    const fs::path text = work / "snake.6";
    ASSERT_TRUE(run("zcat '" + (root / "usr/share/man/man6/snake.6.gz").string() + "'", text));
    std::string page = read_file(text);
    // The page writes a path's hyphens as roff's "\-".
    for (std::size_t at = page.find("\\-"); at != std::string::npos; at = page.find("\\-", at)) {
        page.erase(at, 1);
    }
    int named = 0;
    for (std::size_t at = page.find("/usr/share/"); at != std::string::npos;
         at = page.find("/usr/share/", at + 1)) {
        std::size_t end = page.find_first_of(" \n\"\\", at);
        std::string path = page.substr(at + 1, end == std::string::npos ? end : end - at - 1);
        while (path.ends_with(".") || path.ends_with(",") || path.ends_with(";") ||
               path.ends_with(")")) {
            path.pop_back();
        }
        ++named;
        EXPECT_TRUE(fs::exists(root / path) || fs::exists(root / (path + ".gz")))
            << "the manual page names /" << path << ", which the package lacks";
    }
    EXPECT_GT(named, 0) << "the manual page names no installed file";
}

TEST_F(DebianPackages, UnpackedGameShowsItsTitleScreen) {
    const fs::path root = unpack("snake");
    ASSERT_FALSE(root.empty()) << "cannot unpack the snake package";
    Artwork artwork{};
    std::string error;
    ASSERT_TRUE(load_artwork(ARTWORK_FILE, artwork, error)) << error;
    const Picture title = draw_map(title_screen_map(), artwork);
    GameSession session;
    // At scale 1 the window's picture is the title map's, pixel for pixel.
    ASSERT_TRUE(session.start((root / "usr/games/snake").string(), {.args = {"--scale", "1"}}));
    const auto [shown, last] = poll_screen(session, TITLE_TIMEOUT, [&](const Picture& p) {
        int x = 0, y = 0;
        return count_differences(p, title, x, y) == 0;
    });
    EXPECT_TRUE(shown) << "the unpacked game never showed its title screen (last screenshot "
                       << last.width << "x" << last.height << ")";
}

}  // namespace
