// The players' key file through the real program: the files it takes and what --print-keys then
// shows, the files it refuses with the file, the line and the reason, where it looks for the
// default file, that a replay never reads one, and --print-keys read back as a key file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_names.h"
#include "child_process.h"

namespace {

using case_names::PrintTo;

using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// Starts the real program as a child process for each case and judges it by exit status, standard
// output and standard error alone. Most cases sit in tables, whose rows give a key file or a
// command line and what must come out. KeyFileTest gives each test a folder of its own; a test
// puts its files there, calls run_program with arguments and environment, and checks the
// RunResult, using holds_lines for printed bindings. Refused files and command lines are expected
// to end with status 2 and an empty standard output.
constexpr std::chrono::milliseconds RUN_TIMEOUT{30000};

struct RunResult {
    int status;
    std::string out;
    std::string err;
};

void write_file(const fs::path& path, const std::string& text) {
    // An output stream does not create missing folders. The temporary stream below closes at the
    // end of its statement, so the file is complete before the program is started; binary mode
    // keeps bytes such as a carriage return as written.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the program with arguments on SDL's dummy drivers, with only the environment variables
// env (NAME=VALUE) besides; a run that does not end within RUN_TIMEOUT fails the test.
RunResult run_program(const std::vector<std::string>& arguments,
                      const std::vector<std::string>& env) {
    std::vector<std::string> argv = {SNAKE_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    variables.insert(variables.end(), env.begin(), env.end());
    // No variable of the caller's shell reaches the program, so a HOME or XDG_CONFIG_HOME with
    // someone's own key file cannot change a result.
    const ProgramRun run =
        run_child({.argv = argv, .env = variables, .clean_env = true}, RUN_TIMEOUT);
    // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_TRUE(run.end.ended) << "still running after " << RUN_TIMEOUT.count() << " ms";
    return {run.code(), run.out, run.err};
}

// Every line of lines (each ending in '\n') is a line of out; an empty lines asks for an empty out.
::testing::AssertionResult holds_lines(const std::string& out, const std::string& lines) {
    if (lines.empty()) {
        return out.empty() ? ::testing::AssertionSuccess()
                           : ::testing::AssertionFailure() << "standard output holds: " << out;
    }
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        // Line breaks on both sides demand a whole line: 'player1 up = i' is not found in 'player1
        // up = insert'. The one put before out lets its first line match too. Order and extra
        // lines in out do not matter.
        if (("\n" + out).find("\n" + line + "\n") == std::string::npos) {
            return ::testing::AssertionFailure() << "no line '" << line << "' in:\n" << out;
        }
    }
    return ::testing::AssertionSuccess();
}

// "@" in text as path.
std::string with_path(std::string text, const std::string& path) {
    // The search goes on behind the inserted path, so an '@' within the path itself is not
    // replaced again. With the path '/tmp/a' and the text '@/x', the first hit is at 0 and the
    // next search starts at 6.
    for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + path.size())) {
        text.replace(at, 1, path);
    }
    return text;
}

class KeyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process number keeps test programs running side by side out of each other's folders;
        // the test name separates the tests of one run.
        std::string name = "snake_keys_" + std::to_string(getpid()) + "_" + info->name();
        // The name of a parameterised test holds a slash, as in
        // DefaultFileAndCommandLine/KeysTwice, which would otherwise make a nested folder.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::path(::testing::TempDir()) / name;
        // Process numbers come round again, so a folder left by a run that was cut short may still
        // be there.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "config");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The environment with an empty configuration folder of the test's own.
    std::vector<std::string> own_config() const {
        return {"XDG_CONFIG_HOME=" + (dir_ / "config").string(), "HOME=" + dir_.string()};
    }

    fs::path dir_;
};

// A key file given with --keys FILE, read by --print-keys.
struct KeyFileCase {
    const char* name;
    const char* text;
    int status;
    const char* said;   // on standard error (status 2: after "snake: @:"), "" for nothing
    const char* shown;  // lines that standard output holds (status 0), each ending in '\n'
};

// Keys are checked against the built-in bindings as well as the file: 'player1 up = w' is refused
// because player2 up has w already. The whole file is judged together, so two rows may swap their
// keys. Line numbers count blank and comment lines, hence 3 for the clash after an empty second
// line. Names are read in either case and printed in one form: 'Page Up' comes back as 'page up',
// and the UTF-8 bytes C3 A9 and C3 89, small and capital e acute, both as 'world 73'.
constexpr KeyFileCase KEY_FILES[] = {
    {"EmptyFileKeepsTheDefault", "", 0, "", "player1 up = up\nplayer1 up = hat up\n"},
    {"CommentsBlanksCaseAndSpaces",
     "# my keys\n\n   # indented comment\n  PLAYER2   Left  =   Q  \r\nplayer1 UP = Page Up\n", 0,
     "", "player2 left = q\nplayer1 up = page up\n"},
    {"LinesEndingInCarriageReturns", "player1 up = i\r\n", 0, "", "player1 up = i\n"},
    {"KeypadByItsLabel", "player2 longer = keypad 3\n", 0, "", "player2 longer = [3]\n"},
    {"LatinOneCharacter", "player2 shorter = \xc3\xa9\n", 0, "", "player2 shorter = world 73\n"},
    {"LatinOneCapitalAsItsSmallLetter", "player2 shorter = \xc3\x89\n", 0, "",
     "player2 shorter = world 73\n"},
    {"WorldName", "player2 longer = World 74\n", 0, "", "player2 longer = world 74\n"},
    {"SwappedKeysOfOnePlayer", "player1 up = down\nplayer1 down = up\n", 0, "",
     "player1 up = down\n"},
    {"SecondKeyForAFunctionKey", "title = escape\n", 0, "", "title = escape\n"},
    {"FunctionKeyItselfMeansNoSecondKey", "title = F10\n", 0, "", "title = f10\n"},
    {"GamepadButtonsRebound", "player1 longer = button 2\nplayer1 shorter = button 1\n", 0, "",
     "player1 longer = button 2\n"},
    {"GamepadStick", "player2 up = axis 1-\nplayer2 down = axis 1 +\n", 0, "",
     "player2 up = axis 1-\n"},
    {"GamepadSecondHat", "player2 left = hat 1 left\n", 0, "", "player2 left = hat 1 left\n"},
    {"GamepadStartRebound", "player1 one player = button 9\nplayer2 title = button 8\n", 0, "",
     "player1 one player = button 9\n"},
    {"CtrlQIsNotPlainQ", "player2 left = q\nplayer2 up = z\n", 0, "",
     "player2 left = q\nplayer2 up = z\n"},
    {"KeyOnTwoRowsWithTheDefault", "player1 up = w\n", 2, "1: key 'w' is also bound to player2 up",
     ""},
    {"KeyOnTwoRowsOfTheFile", "player1 up = i\n\nplayer2 up = i\n", 2,
     "3: key 'i' is also bound to player1 up", ""},
    {"PlayerKeyOnAFunctionKey", "player1 up = f5\n", 2, "1: key 'f5' is also bound to level down",
     ""},
    {"SecondKeyTakenByAPlayer", "title = a\n", 2, "1: key 'a' is also bound to player2 left", ""},
    {"GamepadInputOnTwoRows", "player1 up = button 0\n", 2,
     "1: 'button 0' of gamepad 1 is also bound to player1 double strength", ""},
    {"RowBoundTwice", "player1 up = i\nplayer1 up = j\n", 2,
     "2: player1 up is bound twice (first on line 1)", ""},
    {"UnknownKeyName", "player1 up = upp\n", 2, "1: unknown key name 'upp'", ""},
    {"UnknownAction", "player1 jump = j\n", 2, "1: unknown action 'jump'", ""},
    {"PlayerActionWithoutPlayer", "up = i\n", 2,
     "1: 'up' is each player's: write player1 up or player2 up", ""},
    {"SecondKeyWithAPlayer", "player1 title = escape\n", 2,
     "1: a second key for title serves both players", ""},
    {"GamepadInputWithoutPlayer", "title = button 3\n", 2,
     "1: a gamepad input is bound for one player's gamepad", ""},
    {"NoEquals", "# keys\nplayer1 up up\n", 2, "2: expected ACTION = KEY", ""},
    {"NoKey", "player1 up =\n", 2, "1: expected ACTION = KEY", ""},
    {"PlayerAlone", "player1 = i\n", 2, "1: an action must follow player1", ""},
    {"ButtonOutOfBounds", "player1 up = button 32\n", 2, "1: 'button 32': gamepad buttons are", ""},
    {"AxisWithoutDirection", "player1 up = axis 1\n", 2, "1: 'axis 1': an axis is written", ""},
    {"HatWithoutDirection", "player1 up = hat\n", 2, "1: 'hat': a hat is pushed", ""},
    {"CtrlCombination", "player1 up = ctrl+a\n", 2, "1: Ctrl combinations belong to the program",
     ""},
    {"CtrlCombinationWithSpaces", "player1 up = Ctrl + Q\n", 2,
     "1: Ctrl combinations belong to the program", ""},
    {"CtrlKeyItselfIsAKey", "player1 up = right ctrl\n", 0, "", "player1 up = right ctrl\n"},
    {"ProgramKeyP", "player1 up = p\n", 2, "1: 'p' is one of the program's own keys", ""},
    {"ProgramKeyPause", "player1 up = pause\n", 2, "1: 'pause' is one of the program's own keys",
     ""},
    {"ProgramKeyM", "player1 up = M\n", 2, "1: 'm' is one of the program's own keys", ""},
    {"ProgramKeyF11", "title = f11\n", 2, "1: 'f11' is one of the program's own keys", ""},
    {"HelpKeyH", "player2 up = h\n", 2, "1: 'h' is one of the program's own keys", ""},
    {"HelpKeyF12", "player2 up = f12\n", 2, "1: 'f12' is one of the program's own keys", ""},
};

// WithParamInterface only adds the parameter; TestWithParam would bring a second Test base next to
// the one of KeyFileTest.
class KeyFiles : public KeyFileTest, public ::testing::WithParamInterface<KeyFileCase> {};

TEST_P(KeyFiles, PrintKeysShowsThemOrTheProgramRefusesTheFile) {
    const KeyFileCase& c = GetParam();
    const std::string file = (dir_ / "my.keys").string();
    write_file(file, c.text);
    const RunResult run = run_program({"--keys", file, "--print-keys"}, own_config());
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
        EXPECT_EQ(run.err, "");
        EXPECT_NE(c.shown[0], '\0') << "a file taken must show what it binds";
        EXPECT_TRUE(holds_lines(run.out, c.shown));
    } else {
        EXPECT_EQ(run.out, "");
        // said starts with the line number, so an unknown key gives 'my.keys:1: unknown key name',
        // with the folder before it. Being a substring check, it lets a row give only the start of
        // the reason, as the one for button 32 does.
        EXPECT_THAT(run.err, HasSubstr("snake: " + file + ":" + c.said));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, KeyFiles, ::testing::ValuesIn(KEY_FILES), case_names::by_name);

// Where the default key file is looked for, and a command line around it.
struct PlaceCase {
    const char* name;
    const char* file;  // written under the test's folder ("" for none)
    const char* text;
    // Passed in place of own_config(), so an empty list gives the program neither HOME nor
    // XDG_CONFIG_HOME.
    std::vector<std::string> env;  // "@" is the test's folder
    std::vector<std::string> arguments;
    int status;
    const char* said;   // on standard error, "@" the test's folder
    const char* shown;  // lines of standard output, each ending in '\n'; "" for none at all
};

// The default file is looked for under XDG_CONFIG_HOME, and under HOME/.config when that is unset
// or empty. Its absence is no error, but a missing file named with --keys is one. Two rows leave a
// faulty default file lying there on purpose, with --keys and with --replay: had the program read
// it, the run would have ended with a refusal. The table is const and not constexpr because its
// rows hold vectors.
const PlaceCase PLACES[] = {
    {"XdgConfigHome",
     "xdg/snake/keys.conf",
     "player1 up = i\n",
     {"XDG_CONFIG_HOME=@/xdg", "HOME=@/home"},
     {"--print-keys"},
     0,
     "",
     "player1 up = i\n"},
    {"HomeWhenXdgConfigHomeIsUnset",
     "home/.config/snake/keys.conf",
     "player1 up = j\n",
     {"HOME=@/home"},
     {"--print-keys"},
     0,
     "",
     "player1 up = j\n"},
    {"HomeWhenXdgConfigHomeIsEmpty",
     "home/.config/snake/keys.conf",
     "player1 up = k\n",
     {"XDG_CONFIG_HOME=", "HOME=@/home"},
     {"--print-keys"},
     0,
     "",
     "player1 up = k\n"},
    {"MissingDefaultFileIsNoFile",
     "",
     "",
     {"XDG_CONFIG_HOME=@/xdg"},
     {"--print-keys"},
     0,
     "",
     "player1 up = up\n"},
    {"KeysFileInPlaceOfTheDefault",
     "xdg/snake/keys.conf",
     "player1 up = upp\n",
     {"XDG_CONFIG_HOME=@/xdg"},
     {"--keys", "/dev/null", "--print-keys"},
     0,
     "",
     "player1 up = up\n"},
    {"DefaultFileRefused",
     "xdg/snake/keys.conf",
     "\nplayer1 up = upp\n",
     {"XDG_CONFIG_HOME=@/xdg"},
     {"--print-keys"},
     2,
     "snake: @/xdg/snake/keys.conf:2: unknown key name 'upp'",
     ""},
    {"MissingKeysFileIsAnError",
     "",
     "",
     {"XDG_CONFIG_HOME=@/xdg"},
     {"--keys", "@/none.conf", "--print-keys"},
     2,
     "snake: @/none.conf: cannot be read: No such file or directory",
     ""},
    {"FolderIsNoKeyFile",
     "",
     "",
     {},
     {"--keys", "@", "--print-keys"},
     2,
     "snake: @: cannot be read: Is a directory",
     ""},
    {"EndlessFileRefused",
     "",
     "",
     {},
     {"--keys", "/dev/zero", "--print-keys"},
     2,
     "snake: /dev/zero: not a key file (larger than 65536 bytes)",
     ""},
    // Without --print-keys the refusal comes before SDL starts: the dummy driver would run a
    // game until the timeout.
    {"RefusedBeforeTheWindowOpens",
     "bad.conf",
     "player1 up = w\n",
     {},
     {"--keys", "@/bad.conf"},
     2,
     "snake: @/bad.conf:1: key 'w' is also bound to player2 up",
     ""},
    {"KeysWithReplayIsAUsageError",
     "",
     "",
     {},
     {"--keys", "x", "--replay", "y"},
     2,
     "snake: --keys cannot be used together with --replay",
     ""},
    {"PrintKeysWithAnotherOption",
     "",
     "",
     {},
     {"--print-keys", "--mute"},
     2,
     "snake: --print-keys takes no other options than --keys",
     ""},
    {"KeysTwice",
     "",
     "",
     {},
     {"--keys", "a", "--keys", "b", "--print-keys"},
     2,
     "snake: option given twice: --keys",
     ""},
    {"KeysWithoutFile", "", "", {}, {"--keys"}, 2, "snake: a FILE must follow --keys", ""},
    // A replay reads no key file, however bad: the record's game keys play as recorded.
    {"ReplayReadsNoKeyFile",
     "xdg/snake/keys.conf",
     "player1 up = w\n",
     {"XDG_CONFIG_HOME=@/xdg"},
     {"--replay", GOLDEN_DIR "/f10_title.record", "--fast"},
     1,
     "",
     ""},
};

class Places : public KeyFileTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(Places, DefaultFileAndCommandLine) {
    const PlaceCase& c = GetParam();
    const std::string dir = dir_.string();
    if (c.file[0] != '\0') {
        write_file(dir_ / c.file, c.text);
    }
    std::vector<std::string> env;
    for (const std::string& variable : c.env) {
        env.push_back(with_path(variable, dir));
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(with_path(argument, dir));
    }
    const RunResult run = run_program(arguments, env);
    EXPECT_EQ(run.status, c.status) << run.err;
    // A replay may write other things to standard error, so an empty said forbids only the word
    // 'keys', which the path of a default keys.conf would bring into a complaint.
    if (c.said[0] == '\0') {
        EXPECT_THAT(run.err, Not(HasSubstr("keys")));
    } else {
        EXPECT_THAT(run.err, HasSubstr(with_path(c.said, dir)));
    }
    EXPECT_TRUE(holds_lines(run.out, c.shown));
}

INSTANTIATE_TEST_SUITE_P(Lookup, Places, ::testing::ValuesIn(PLACES), case_names::by_name);

// A FIFO with no writer, named with --keys or lying where the default key file is looked for:
// it is refused at once, as no key file, where opening it to read would wait for ever.
struct FifoCase {
    const char* name;
    const char* fifo;  // under the test's folder
    bool named;        // given with --keys; else found as the default file
};

// The second path is where own_config() makes the program look: XDG_CONFIG_HOME is the config
// folder, and snake/keys.conf lies below it.
constexpr FifoCase FIFOS[] = {
    {"GivenWithKeys", "keys.fifo", true},
    {"AsTheDefaultFile", "config/snake/keys.conf", false},
};

class Fifos : public KeyFileTest, public ::testing::WithParamInterface<FifoCase> {};

TEST_P(Fifos, RefusedWithoutWaitingForAWriter) {
    const fs::path fifo = dir_ / GetParam().fifo;
    fs::create_directories(fifo.parent_path());
    // Mode 0600 lets the program's user read the FIFO, so permissions cannot be the reason for the
    // refusal. Without the FIFO the run would test something else, hence ASSERT.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    std::vector<std::string> arguments = {"--print-keys"};
    if (GetParam().named) {
        arguments = {"--keys", fifo.string(), "--print-keys"};
    }
    // A program that waited for a writer would run into RUN_TIMEOUT, which run_program reports as
    // a failure.
    const RunResult run = run_program(arguments, own_config());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err,
                HasSubstr("snake: " + fifo.string() + ": not a key file (not a regular file)"));
    EXPECT_EQ(run.out, "");
}

INSTANTIATE_TEST_SUITE_P(KeyFiles, Fifos, ::testing::ValuesIn(FIFOS), case_names::by_name);

// Key files whose --print-keys, read back as a key file, must print the same again.
struct RoundTrip {
    const char* name;
    // nullptr: the shipped azerty.conf is copied instead. An empty string is a real but empty
    // file, which keeps the default bindings.
    const char* text;
};

// The last row is written just as --print-keys spells it, because its lines are searched for word
// for word. It binds the awkward keys '=' and '#', which otherwise divide a line or start a
// comment, and it names player1 up twice: a key and a gamepad input are separate bindings of one
// action, so this is no duplicate.
constexpr RoundTrip ROUND_TRIPS[] = {
    {"Default", ""},
    {"Azerty", nullptr},
    {"EveryKind",
     "player1 up = i\nplayer1 down = k\nplayer1 left = j\nplayer1 right = l\n"
     "player1 double strength = space\nplayer1 longer = =\nplayer1 shorter = #\n"
     "player2 up = up\nplayer2 down = down\nplayer2 left = left\nplayer2 right = right\n"
     "player2 double strength = [9]\nplayer2 longer = [+]\nplayer2 shorter = [-]\n"
     "one player = [1]\ntwo players = [2]\nlevel down = page down\nlevel up = page up\n"
     "title = escape\n"
     "player1 up = axis 1-\nplayer1 down = axis 1+\nplayer1 left = hat 2 left\n"
     "player2 longer = button 31\nplayer2 shorter = button 3\nplayer1 level up = button 5\n"
     "player2 level down = button 4\nplayer2 one player = button 9\n"},
};

class PrintedKeys : public KeyFileTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PrintedKeys, ReadBackGiveTheSameBindings) {
    const std::string first = (dir_ / "first.keys").string();
    if (GetParam().text != nullptr) {
        write_file(first, GetParam().text);
    } else {
        fs::copy_file(fs::path(KEY_FILES_DIR) / "azerty.conf", first);
    }
    const RunResult printed = run_program({"--keys", first, "--print-keys"}, own_config());
    ASSERT_EQ(printed.status, 0) << printed.err;
    const std::string again = (dir_ / "again.keys").string();
    // The whole output becomes the second file, so each line the program prints, binding or not,
    // has to be readable as part of a key file.
    write_file(again, printed.out);
    const RunResult reprinted = run_program({"--keys", again, "--print-keys"}, own_config());
    EXPECT_EQ(reprinted.status, 0) << reprinted.err;
    EXPECT_EQ(reprinted.out, printed.out);
    // The file's own lines are in force: each of them is printed as it was meant.
    if (GetParam().text != nullptr && GetParam().text[0] != '\0') {
        // Equal outputs alone would also result if both runs dropped the same binding, so the
        // first output is held against the input as well.
        std::istringstream lines(GetParam().text);
        for (std::string line; std::getline(lines, line);) {
            // The added line break keeps a line from matching as the start of a longer one:
            // 'button 3' is not satisfied by 'button 31'.
            EXPECT_THAT(printed.out, HasSubstr(line + "\n"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, PrintedKeys, ::testing::ValuesIn(ROUND_TRIPS), case_names::by_name);

// The shipped key files are taken, and bind what their comments say.
TEST_F(KeyFileTest, ShippedFilesBindWhatTheySay) {
    const RunResult azerty = run_program(
        {"--keys", std::string(KEY_FILES_DIR) + "/azerty.conf", "--print-keys"}, own_config());
    EXPECT_EQ(azerty.status, 0) << azerty.err;
    // By default player2 up is w and player2 left is a, as the clashes in KEY_FILES show, so their
    // lines here appear only if the file takes effect.
    for (const char* line :
         {"player2 up = z\n", "player2 left = q\n", "player2 down = s\n", "player2 right = d\n",
          "player2 double strength = 1\n", "player2 shorter = 2\n", "player2 longer = 3\n"}) {
        EXPECT_THAT(azerty.out, HasSubstr(line));
    }
    const RunResult no_keypad = run_program(
        {"--keys", std::string(KEY_FILES_DIR) + "/no-keypad.conf", "--print-keys"}, own_config());
    EXPECT_EQ(no_keypad.status, 0) << no_keypad.err;
    // The '= ' before the name and the line break after it confine the check to bindings of
    // exactly that key; the other keypad keys are not looked at.
    for (const char* keypad : {"[9]", "[+]", "[-]"}) {
        EXPECT_THAT(no_keypad.out, Not(HasSubstr(std::string("= ") + keypad + "\n")));
    }
}

}  // namespace
