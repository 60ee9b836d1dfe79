// Recording and replay through the program's entry: what a record holds, that its replay shows
// the same frames whatever the real keyboard does, and the records and command lines refused.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "case_names.h"
#include "computer/computer_keys.h"
#include "platform/pacing.h"
#include "platform/program_keys.h"
#include "replay_support.h"
#include "rules/keys.h"
#include "rules/record.h"
#include "rules/state.h"
#include "version.h"

namespace {

using case_names::PrintTo;

using ::testing::ExitedWithCode;
using ::testing::HasSubstr;

// Keys of a short session: a one-player game on level 0 and 1, the title, a two-player game.
// 400 is no SDL 1.2 key symbol: it is recorded as 0, which is routed and dropped alike.
constexpr ScriptedKey SESSION[] = {
    {3, KEY_F1},          {20, KEY_LEFT}, {45, KEY_UP},  {61, KEY_KP9},
    {62, KEY_KP_PLUS, 4}, {100, KEY_F6},  {121, 400},    {130, KEY_RIGHT},
    {150, KEY_F10},       {152, 'x'},     {160, KEY_F2}, {170, KEY_W},
    {171, KEY_DOWN},      {185, KEY_1},   {200, KEY_F5}, {230, KEY_A},
};
constexpr unsigned long SESSION_CLOSE = 260;
constexpr unsigned long SNAPSHOT_CALL = 175;  // the record is copied aside before this call

// What a child process of a test does at every process_event call: presses its keys, logs the
// digest of the game state (as the previous frame left it) and closes the window on cue.
std::FILE* frame_log = nullptr;
std::span<const ScriptedKey> child_keys;
unsigned long child_close = 0;
std::string snapshot_from;
std::string snapshot_to;

bool child_replays = false;

int child_call(unsigned long call) {
    std::fprintf(frame_log, "%016" PRIx64 "\n", game_state_digest());
    if (child_replays && computer_keys_installed()) {
        std::fprintf(frame_log, "the computer steers in a replay\n");
    }
    press_scripted_keys(child_keys, call);
    if (call == SNAPSHOT_CALL && !snapshot_from.empty()) {
        std::filesystem::copy_file(snapshot_from, snapshot_to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    if (call == child_close) {
        push_window_close();
    }
    return RUN_GOES_ON;
}

// The child's keyboard when it plays or records: its keys pressed for real, then taken in. A
// replay is the key source itself, so there the child only watches, pressing keys the replay
// must ignore.
constexpr key_ops CHILD_KEYBOARD = {child_call, take_key, nullptr, true};
constexpr key_ops CHILD_WATCHER = {child_call, nullptr, nullptr, false};

// Runs the program with arguments in this process, logging frames to log_path, pressing keys
// and closing the window in call close_call (0: never); ends the process with the program's
// status.
[[noreturn]] void run_child(const std::vector<std::string>& arguments, const std::string& log_path,
                            std::span<const ScriptedKey> keys, unsigned long close_call) {
    frame_log = std::fopen(log_path.c_str(), "w");
    child_keys = keys;
    child_close = close_call;
    child_replays = !arguments.empty() && arguments[0] == "--replay";
    if (child_replays) {
        key_observer = &CHILD_WATCHER;
    } else {
        key_source = &CHILD_KEYBOARD;
    }
    frame_pacing = false;
    std::exit(run_program(arguments));
}

void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The record that SESSION must give: header, every key in order, a mark every 60 calls with
// the digest logged at the start of its call (frames), close.
std::string expected_session_record(const std::string& version, unsigned long last_call,
                                    const std::vector<std::string>& frames) {
    std::string text = "snake-record 2\nprogram " + version + "\n";
    for (unsigned long call = 1; call <= last_call; ++call) {
        if (call % RECORD_MARK_CALLS == 0) {
            text += "call " + std::to_string(call) + " " + frames.at(call - 1) + "\n";
        }
        for (const ScriptedKey& k : SESSION) {
            for (int n = 0; n < (k.call == call ? k.times : 0); ++n) {
                const int code = k.key < KEY_CODE_LIMIT ? k.key : KEY_UNKNOWN;
                text += "key " + std::to_string(call) + " " + std::to_string(code) + "\n";
            }
        }
    }
    return text;
}

class RecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("snake_record_" + std::to_string(getpid()) + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // Records SESSION into session.rec, its frames into recorded.log.
    void record_session() {
        snapshot_from = path("session.rec");
        snapshot_to = path("snapshot.rec");
        EXPECT_EXIT(run_child({"--record", path("session.rec")}, path("recorded.log"), SESSION,
                              SESSION_CLOSE),
                    ExitedWithCode(1), "");
        snapshot_from.clear();
        recorded_frames_ = lines_of(read_file(path("recorded.log")));
        ASSERT_EQ(recorded_frames_.size(), SESSION_CLOSE);
    }

    // Replays record with --fast and the given real keys and close, expecting it to end with
    // status; returns the frames logged.
    std::vector<std::string> replay(const std::string& record,
                                    std::span<const ScriptedKey> real_keys = {},
                                    unsigned long real_close = 0,
                                    const std::string& stderr_pattern = "", int status = 1) {
        EXPECT_EXIT(
            run_child({"--replay", record, "--fast"}, path("replayed.log"), real_keys, real_close),
            ExitedWithCode(status), stderr_pattern);
        return lines_of(read_file(path("replayed.log")));
    }

    std::filesystem::path dir_;
    std::vector<std::string> recorded_frames_;
};

TEST_F(RecordTest, RecordHoldsEveryKeyTakenMarksAndTheClose) {
    record_session();
    const std::string record = read_file(path("session.rec"));
    const std::string version = lines_of(record).at(1).substr(8);
    EXPECT_EQ(record, expected_session_record(version, SESSION_CLOSE, recorded_frames_) + "close " +
                          std::to_string(SESSION_CLOSE) + "\n");
    // Each line is on disk as soon as its call has taken it in.
    EXPECT_EQ(read_file(path("snapshot.rec")),
              expected_session_record(version, SNAPSHOT_CALL - 1, recorded_frames_));
}

TEST_F(RecordTest, ReplayShowsTheRecordedFrames) {
    record_session();
    EXPECT_EQ(replay(path("session.rec")), recorded_frames_);
    // The session is no still picture: its keys changed the game all along.
    std::sort(recorded_frames_.begin(), recorded_frames_.end());
    EXPECT_GT(
        std::unique(recorded_frames_.begin(), recorded_frames_.end()) - recorded_frames_.begin(),
        200);
}

// Real keys that would change everything if a replay took them in: every call gets them.
std::vector<ScriptedKey> real_keys_every_call(unsigned long calls) {
    std::vector<ScriptedKey> keys;
    for (unsigned long call = 1; call <= calls; ++call) {
        for (const int k : {KEY_F10, KEY_F6, KEY_F1, KEY_F2, KEY_UP, KEY_W, KEY_KP9, KEY_2}) {
            keys.push_back({call, k});
        }
    }
    return keys;
}

TEST_F(RecordTest, ReplayIgnoresRealKeys) {
    record_session();
    const std::vector<ScriptedKey> noise = real_keys_every_call(SESSION_CLOSE);
    EXPECT_EQ(replay(path("session.rec"), noise), recorded_frames_);
}

// F3's game on level 1 and 2 (QUENDAR turning now and then, a key of BIXO's that must do
// nothing), F10, then F4's game at other strengths, with a player's key that must do nothing.
constexpr ScriptedKey COMPUTER_SESSION[] = {
    {3, KEY_F3},   {40, KEY_UP},   {90, KEY_LEFT}, {140, KEY_W},    {200, KEY_F6},
    {260, KEY_UP}, {400, KEY_F10}, {410, KEY_F4},  {500, KEY_DOWN}, {700, KEY_F5},
};
constexpr unsigned long COMPUTER_SESSION_CLOSE = 1000;

// The heading keys of player i's rows that the record holds between two calls.
int heading_keys_recorded(const std::string& record, int i, unsigned long from, unsigned long to) {
    const int keys[2][4] = {{KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}, {KEY_W, KEY_S, KEY_A, KEY_D}};
    int count = 0;
    for (const std::string& line : lines_of(record)) {
        unsigned long call = 0;
        int code = 0;
        if (std::sscanf(line.c_str(), "key %lu %d", &call, &code) == 2 && call >= from &&
            call < to) {
            count += std::count(std::begin(keys[i]), std::end(keys[i]), code);
        }
    }
    return count;
}

TEST_F(RecordTest, GamesWithTheComputerReplayWithoutIt) {
    EXPECT_EXIT(run_child({"--record", path("computer.rec"), "--computer", "hard,easy"},
                          path("recorded.log"), COMPUTER_SESSION, COMPUTER_SESSION_CLOSE),
                ExitedWithCode(1), "");
    const std::vector<std::string> recorded = lines_of(read_file(path("recorded.log")));
    ASSERT_EQ(recorded.size(), COMPUTER_SESSION_CLOSE);
    const std::string record = read_file(path("computer.rec"));
    // The computer steered BIXO in F3's game and both snakes in F4's, with its heading keys;
    // the keys of a snake it steers were dropped.
    EXPECT_GT(heading_keys_recorded(record, 1, 4, 400), 0);
    EXPECT_EQ(heading_keys_recorded(record, 0, 4, 400), 3);
    EXPECT_GT(heading_keys_recorded(record, 0, 411, COMPUTER_SESSION_CLOSE), 0);
    EXPECT_GT(heading_keys_recorded(record, 1, 411, COMPUTER_SESSION_CLOSE), 0);
    EXPECT_EQ(record.find("key 140 " + std::to_string(KEY_W) + "\n"), std::string::npos);
    EXPECT_EQ(record.find("key 500 " + std::to_string(KEY_DOWN) + "\n"), std::string::npos);
    EXPECT_EQ(replay(path("computer.rec")), recorded);
}

TEST_F(RecordTest, ClosingTheWindowEndsAReplay) {
    record_session();
    const std::vector<std::string> frames = replay(path("session.rec"), {}, 100);
    const std::vector<std::string> first_100(recorded_frames_.begin(),
                                             recorded_frames_.begin() + 100);
    EXPECT_EQ(frames, first_100);
}

// A record changed after it was made, and how its replay must go.
struct ChangedRecord {
    const char* name;
    unsigned long cut_after_call;  // lines past this call are dropped (0: none)
    const char* program_line;      // replaces the second line (null: kept)
    unsigned long altered_mark;    // the mark of this call gets another digest (0: none)
    bool as_version_1;             // written in format version 1: marks without digests
    const char* stderr_pattern;
    unsigned long frames;          // process_event calls the replay runs
    int status;                    // the replay's exit status
    int partial = 0;               // characters of the first dropped line kept, without its newline
    bool ends_with_leave = false;  // a leave line of cut_after_call follows the cut
};

// A recorder stopped by a full disk may have written a line in part: the replay plays up to the
// line before, as for a killed recording.
const ChangedRecord CHANGED_RECORDS[] = {
    {"CutShortPlaysToItsLastLine", 120, nullptr, 0, false, "ends early, at call 120", 120, 1},
    {"CutShortAfterAKey", 230, nullptr, 0, false, "ends early, at call 230", 230, 1},
    {"OtherProgramVersionWarns", 0, "program 0.0.1-old", 0, false,
     "recorded by snake 0.0.1-old.*may diverge", SESSION_CLOSE, 1},
    {"AlteredDigestStopsAtItsMark", 0, nullptr, 120, false,
     "call 120: the game went out of step with the record \\(recorded by snake [0-9.]+, this is "
     "snake [0-9.]+\\)",
     120, 2},
    {"OtherVersionOutOfStepNamesBoth", 0, "program 0.0.1-old", 180, false,
     "call 180: .*recorded by snake 0.0.1-old, this is snake " SNAKE_VERSION, 180, 2},
    {"Version1PlaysUnchecked", 0, nullptr, 0, true, "", SESSION_CLOSE, 1},
    {"CutInTheWordOfALine", 120, nullptr, 0, false,
     "changed.rec:[0-9]+: the record is cut short.*call 120", 120, 1, 2},
    {"CutAfterTheWordOfALine", 120, nullptr, 0, false, "cut short.*ends early, at call 120", 120, 1,
     4},
    {"CutInTheCallOfAKey", 200, nullptr, 0, false, "cut short.*ends early, at call 200", 200, 1, 6},
    {"CutBeforeTheCodeOfAKey", 200, nullptr, 0, false, "cut short.*ends early, at call 200", 200, 1,
     8},
    {"CutInTheCodeOfAKey", 185, nullptr, 0, false, "cut short.*ends early, at call 185", 185, 1, 9},
    {"CutInTheDigestOfAMark", 179, nullptr, 0, false, "cut short.*ends early, at call 171", 171, 1,
     14},
    {"CutBeforeTheNewlineOfTheClose", SESSION_CLOSE - 1, nullptr, 0, false,
     "cut short.*ends early, at call 240", 240, 1, 9},
    {"NetworkGameEndPlaysToItsLeaveLine", 120, nullptr, 0, false,
     "the network game ended at call 120; the record ends here", 120, 1, 0, true},
};

// line with its mark's digest changed in its last digit.
std::string with_other_digest(std::string line) {
    line.back() = line.back() == '0' ? '1' : '0';
    return line;
}

class ChangedRecordTest : public RecordTest, public ::testing::WithParamInterface<ChangedRecord> {};

TEST_P(ChangedRecordTest, ReplaysAsFarAsItGoes) {
    const ChangedRecord& change = GetParam();
    record_session();
    std::string text;
    int line_number = 0;
    for (const std::string& line : lines_of(read_file(path("session.rec")))) {
        std::string word;
        unsigned long call = 0;
        if (++line_number > 2 && (std::istringstream(line) >> word >> call) &&
            change.cut_after_call != 0 && call > change.cut_after_call) {
            ASSERT_LE(change.partial, static_cast<int>(line.size()));
            text += line.substr(0, static_cast<size_t>(change.partial));
            break;
        }
        std::string changed = line;
        if (line_number == 1 && change.as_version_1) {
            changed = "snake-record 1";
        } else if (line_number == 2 && change.program_line != nullptr) {
            changed = change.program_line;
        } else if (line_number > 2 && word == "call") {
            if (call == change.altered_mark) {
                changed = with_other_digest(line);
            }
            if (change.as_version_1) {
                changed = changed.substr(0, changed.rfind(' '));
            }
        }
        text += changed + "\n";
    }
    if (change.ends_with_leave) {
        text += "leave " + std::to_string(change.cut_after_call) + "\n";
    }
    write_file(path("changed.rec"), text);
    const std::vector<std::string> frames =
        replay(path("changed.rec"), {}, 0, change.stderr_pattern, change.status);
    const std::vector<std::string> prefix(recorded_frames_.begin(),
                                          recorded_frames_.begin() + change.frames);
    EXPECT_EQ(frames, prefix);
}

INSTANTIATE_TEST_SUITE_P(Records, ChangedRecordTest, ::testing::ValuesIn(CHANGED_RECORDS),
                         case_names::by_name);

// A command line or record that must be refused before SDL starts, with exit status 2.
struct Refusal {
    const char* name;
    std::vector<std::string> arguments;  // "@" stands for the test's file, "@dir" for its folder
    const char* content;                 // written to the file first (null: no file)
    const char* message;                 // on standard error, after "snake: "; "@" as above
};

const std::string HEADER = "snake-record 1\nprogram 1.0.0\n";

const Refusal REFUSALS[] = {
    {"ExistingRecordFile", {"--record", "@"}, "keep me\n", "@: already exists"},
    {"UnwritablePath",
     {"--record", "@dir/missing/new.rec"},
     nullptr,
     "@dir/missing/new.rec: cannot create the record"},
    {"RecordWithReplay",
     {"--record", "@", "--replay", "@dir"},
     nullptr,
     "--record cannot be used together with --replay"},
    {"FastWithoutReplay", {"--fast"}, nullptr, "--fast works only with --replay"},
    {"FastWithRecord", {"--record", "@", "--fast"}, nullptr, "--fast works only with --replay"},
    {"RecordWithoutFile", {"--record"}, nullptr, "a FILE must follow --record"},
    {"ReplayTwice", {"--replay", "@", "--replay", "@"}, nullptr, "option given twice: --replay"},
    {"MuteTwice", {"--mute", "--mute"}, nullptr, "option given twice: --mute"},
    {"HelpWithMute", {"--help", "--mute"}, nullptr, "--help takes no other arguments"},
    {"MuteThenHelp", {"--mute", "--help"}, nullptr, "--help takes no other arguments"},
    {"VersionWithScale",
     {"--version", "--scale", "2"},
     nullptr,
     "--version takes no other arguments"},
    {"HelpAndVersion", {"--help", "--version"}, nullptr, "--help takes no other arguments"},
    {"ScaleWithoutNumber", {"--scale"}, nullptr, "a number N must follow --scale"},
    {"ScaleZero", {"--scale", "0"}, nullptr, "--scale 0: N must be a whole number from 1 to 8"},
    {"ScaleNine", {"--scale", "9"}, nullptr, "--scale 9: N must be a whole number from 1 to 8"},
    {"ScaleNotWhole", {"--scale", "2.5"}, nullptr, "--scale 2.5: N must be a whole number"},
    {"ScaleTwice", {"--scale", "2", "--scale", "2"}, nullptr, "option given twice: --scale"},
    {"FullscreenTwice",
     {"--fullscreen", "--fullscreen"},
     nullptr,
     "option given twice: --fullscreen"},
    {"ComputerWithoutStrength", {"--computer"}, nullptr, "a STRENGTH must follow --computer"},
    {"ComputerStrengthUnknown",
     {"--computer", "medium"},
     nullptr,
     "--computer medium: STRENGTH must be easy, normal or hard, or one for each side as hard,easy"},
    {"ComputerThreeSides",
     {"--computer", "hard,easy,normal"},
     nullptr,
     "--computer hard,easy,normal: STRENGTH must be easy"},
    {"ComputerEmptySide", {"--computer", "hard,"}, nullptr, "--computer hard,: STRENGTH must be"},
    {"ComputerTwice",
     {"--computer", "easy", "--computer", "hard"},
     nullptr,
     "option given twice: --computer"},
    {"MissingRecord", {"--replay", "@"}, nullptr, "@: No such file or directory"},
    {"FolderAsRecord", {"--replay", "@dir"}, nullptr, "@dir: not a snake record"},
    {"EmptyFile", {"--replay", "@"}, "", "@:1: not a snake record"},
    {"NotARecord", {"--replay", "@"}, "P6\n640 480\n", "@:1: not a snake record"},
    {"OtherFormatVersion",
     {"--replay", "@"},
     "snake-record 3\nprogram 1.0.0\nclose 9\n",
     "@:1: record format version 3; this program reads versions 1 to 2"},
    {"NoProgramLine", {"--replay", "@"}, "snake-record 1\nclose 9\n", "@:2: damaged line"},
    {"ProgramVersionWithSpace",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0 x\n",
     "@:2: damaged line"},
    {"UnknownLine",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\npress 9 273\n",
     "@:3: damaged line"},
    {"KeyWithoutCode",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 5\n",
     "@:3: damaged line: 'key CALL CODE' was expected"},
    {"KeyCodePastSdl",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 5 323\n",
     "@:3: the key code is not 0..322"},
    {"NegativeKeyCode",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 5 -1\n",
     "@:3: the key code is not 0..322"},
    {"CallZero",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 0 273\n",
     "@:3: the call number is not 1..4294967295"},
    {"CallPast32Bits",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\ncall 4294967296\n",
     "@:3: the call number is not 1..4294967295"},
    {"HugeCall",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 99999999999999999999\n",
     "@:3: the call number is not 1..4294967295"},
    {"LeadingZero",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 07\n",
     "@:3: the call number"},
    {"TrailingSpace",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9 \n",
     "@:3: damaged line: unexpected text"},
    {"CarriageReturn",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9\r\n",
     "@:3: damaged line: unexpected text"},
    {"MarkWithoutDigest",
     {"--replay", "@"},
     "snake-record 2\nprogram 1.0.0\ncall 60\n",
     "@:3: damaged line: 'call CALL DIGEST' was expected"},
    {"MarkWithShortDigest",
     {"--replay", "@"},
     "snake-record 2\nprogram 1.0.0\ncall 60 0123456789abcde\n",
     "@:3: damaged line: 'call CALL DIGEST' was expected"},
    {"MarkWithCapitalDigest",
     {"--replay", "@"},
     "snake-record 2\nprogram 1.0.0\ncall 60 0123456789ABCDEF\n",
     "@:3: damaged line: 'call CALL DIGEST' was expected"},
    {"MarkWithLongDigest",
     {"--replay", "@"},
     "snake-record 2\nprogram 1.0.0\ncall 60 0123456789abcdef0\n",
     "@:3: damaged line: unexpected text"},
    {"DigestInVersion1",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\ncall 60 0123456789abcdef\n",
     "@:3: damaged line: unexpected text"},
    {"CallGoesBack",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 9 273\nkey 8 273\n",
     "@:4: damaged record: the call number goes back"},
    {"LeaveInVersion1",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nleave 9\n",
     "@:3: damaged line: 'key CALL CODE', 'call CALL' or 'close CALL' was expected"},
    {"LineAfterLeave",
     {"--replay", "@"},
     "snake-record 2\nprogram 1.0.0\nleave 9\nkey 9 273\n",
     "@:4: damaged record: a line follows the close"},
    {"HostAndJoin",
     {"--host", "--join", "x"},
     nullptr,
     "--host cannot be used together with --join"},
    {"HostWithReplay",
     {"--host", "--replay", "@"},
     nullptr,
     "--replay cannot be used together with --host or --join"},
    {"HostTwice", {"--host", "--host"}, nullptr, "option given twice: --host"},
    {"HostPortPastRange",
     {"--host", "65536"},
     nullptr,
     "the port of --host is not 0..65535: 65536"},
    {"HostPortLeadingZero",
     {"--host", "07650"},
     nullptr,
     "the port of --host is not 0..65535: 07650"},
    {"JoinWithoutAddress", {"--join"}, nullptr, "HOST[:PORT] must follow --join"},
    {"JoinBadAddress",
     {"--join", "[::1"},
     nullptr,
     "'[::1' is not HOST, HOST:PORT or [ADDRESS]:PORT"},
    {"JoinWithReplay",
     {"--join", "x", "--replay", "@"},
     nullptr,
     "--replay cannot be used together with --host or --join"},
    {"NetworkRecordExists", {"--record", "@", "--host"}, "keep me\n", "@: already exists"},
    {"InputDelayWithoutNetwork",
     {"--input-delay", "3"},
     nullptr,
     "--input-delay works only with --host or --join"},
    {"InputDelayPastRange",
     {"--host", "--input-delay", "11"},
     nullptr,
     "--input-delay 11: N must be a whole number from 0 to 10"},
    {"InputDelayNotANumber",
     {"--join", "x", "--input-delay", "-1"},
     nullptr,
     "--input-delay -1: N must be a whole number from 0 to 10"},
    {"InputDelayWithoutNumber",
     {"--host", "--input-delay"},
     nullptr,
     "a number N must follow --input-delay"},
    {"KeyFileRefused",
     {"--keys", "@", "--record", "@dir/new.rec"},
     "player1 up = i\nplayer2 up = i\n",
     "@:2: key 'i' is also bound to player1 up"},
    {"KeyFileMissing", {"--keys", "@"}, nullptr, "@: cannot be read: No such file or directory"},
    {"LineAfterClose",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9\nkey 9 273\n",
     "@:4: damaged record: a line follows the close"},
    // A last line without its newline is a record cut short only when it starts a valid line,
    // after whole header lines and before any close.
    {"UnterminatedDamagedLine",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9x",
     "@:3: damaged line: too long or not ended by a newline"},
    {"UnterminatedLineOfTwoCodes",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 9 273 ",
     "@:3: damaged line: too long or not ended by a newline"},
    {"UnterminatedCallZero",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\ncall 0",
     "@:3: damaged line: too long or not ended by a newline"},
    {"UnterminatedLineAfterClose",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9\nkey 9",
     "@:4: damaged line: too long or not ended by a newline"},
    {"UnterminatedFirstLine", {"--replay", "@"}, "snake-record 1", "@:1: not a snake record"},
    {"UnterminatedProgramLine",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0",
     "@:2: damaged line: 'program VERSION' was expected"},
    {"OverlongLine",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nkey 5 273                                                  "
     "                                      \n",
     "@:3: damaged line: too long"},
};

std::string with_paths(std::string text, const std::string& file, const std::string& dir) {
    for (const auto& [mark, value] : {std::pair{std::string("@dir"), dir}, {"@", file}}) {
        for (auto at = text.find(mark); at != std::string::npos;
             at = text.find(mark, at + value.size())) {
            text.replace(at, mark.size(), value);
        }
    }
    return text;
}

class RefusalTest : public RecordTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ExitsWithStatus2BeforeSdlStarts) {
    const Refusal& refusal = GetParam();
    const std::string file = path("the.rec");
    if (refusal.content != nullptr) {
        write_file(file, refusal.content);
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : refusal.arguments) {
        arguments.push_back(with_paths(argument, file, dir_.string()));
    }
    ::testing::internal::CaptureStderr();
    const int status = run_program(arguments);
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, 2);
    EXPECT_THAT(said, HasSubstr("snake: " + with_paths(refusal.message, file, dir_.string())));
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0U);
    EXPECT_EQ(key_source, &live_keys);
    EXPECT_EQ(key_observer, nullptr);
    // A refused command line creates no file and leaves an existing one as it was.
    if (refusal.content != nullptr) {
        EXPECT_EQ(read_file(file), refusal.content);
    } else {
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

INSTANTIATE_TEST_SUITE_P(CommandLines, RefusalTest, ::testing::ValuesIn(REFUSALS),
                         case_names::by_name);

TEST_F(RecordTest, RefusesMoreKeysThanARecordHolds) {
    std::string text = HEADER;
    for (int k = 0; k <= RECORD_MAX_KEYS; ++k) {
        text += "key 7 273\n";
    }
    write_file(path("full.rec"), text);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program({"--replay", path("full.rec")}), 2);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr(path("full.rec") + ":" + std::to_string(RECORD_MAX_KEYS + 3) +
                          ": the record holds more keys"));
}

TEST_F(RecordTest, RefusesAFileLargerThanARecordCanBe) {
    write_file(path("big.rec"), HEADER);
    std::filesystem::resize_file(path("big.rec"), RECORD_MAX_BYTES + 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_program({"--replay", path("big.rec")}), 2);
    EXPECT_THAT(::testing::internal::GetCapturedStderr(),
                HasSubstr(path("big.rec") + ": not a snake record (not a regular file of at most"));
}

TEST_F(RecordTest, RecorderStopsAtTheKeyBoundAndTheRecordStillPlays) {
    constexpr int KEYS_PER_CALL = 100;
    constexpr unsigned long CALLS = RECORD_MAX_KEYS / KEYS_PER_CALL + 20;
    std::vector<ScriptedKey> keys;
    for (unsigned long call = 1; call <= CALLS; ++call) {
        keys.push_back({call, 'x', KEYS_PER_CALL});
    }
    EXPECT_EXIT(run_child({"--record", path("full.rec")}, path("recorded.log"), keys, CALLS),
                ExitedWithCode(1), "full.rec: the record holds as many keys as it can");
    const std::vector<std::string> lines = lines_of(read_file(path("full.rec")));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.starts_with("key "); }),
              RECORD_MAX_KEYS);
    EXPECT_FALSE(lines.back().starts_with("close"));
    const unsigned long last_call = RECORD_MAX_KEYS / KEYS_PER_CALL + 1;
    replay(path("full.rec"), {}, 0, "ends early, at call " + std::to_string(last_call));
}

TEST_F(RecordTest, ARecordAtTheByteBoundIsReadWholeAndPlaysToItsClose) {
    // A run without keys, closed in call 121: its record holds the marks of calls 60 and 120.
    EXPECT_EXIT(run_child({"--record", path("quiet.rec")}, path("recorded.log"), {}, 121),
                ExitedWithCode(1), "");
    const std::vector<std::string> recorded = lines_of(read_file(path("recorded.log")));
    const std::vector<std::string> lines = lines_of(read_file(path("quiet.rec")));
    ASSERT_EQ(lines.size(), 5U);
    // Those marks repeated until the record is RECORD_MAX_BYTES long to the byte: enough marks
    // of 120 (a byte longer) to make up the remainder.
    const std::string header = lines[0] + "\n" + lines[1] + "\n";
    const std::string mark_60 = lines[2] + "\n";
    const std::string mark_120 = lines[3] + "\n";
    ASSERT_EQ(mark_120.size(), mark_60.size() + 1);
    const std::string close = lines[4] + "\n";
    const size_t body = static_cast<size_t>(RECORD_MAX_BYTES) - header.size() - close.size();
    const size_t longer = body % mark_60.size();
    const size_t shorter = (body - longer * mark_120.size()) / mark_60.size();
    std::string text = header;
    text.reserve(static_cast<size_t>(RECORD_MAX_BYTES));
    for (size_t i = 0; i < shorter; ++i) {
        text += mark_60;
    }
    for (size_t i = 0; i < longer; ++i) {
        text += mark_120;
    }
    text += close;
    ASSERT_EQ(text.size(), static_cast<size_t>(RECORD_MAX_BYTES));
    write_file(path("bound.rec"), text);
    text.clear();
    text.shrink_to_fit();

    EXPECT_EQ(replay(path("bound.rec")), recorded);
}

// Runs the program with arguments as run_child does, in a child process whose writes to files
// stop at limit bytes: past it they fail with EFBIG once SIGXFSZ is ignored, as the program
// does, and a write across it is cut short. The child's standard error passes through a pipe,
// which the limit does not bound, into this process's. Ends this process with the child's exit
// status, or 128 + the signal that ended it.
[[noreturn]] void run_child_with_file_size_limit(rlim_t limit,
                                                 const std::vector<std::string>& arguments,
                                                 std::span<const ScriptedKey> keys,
                                                 unsigned long close_call) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        std::abort();
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_fds[1], 2);
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        const rlimit bytes{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &bytes) != 0) {
            std::abort();
        }
        run_child(arguments, "/dev/null", keys, close_call);
    }
    close(pipe_fds[1]);
    char said[512];
    for (ssize_t n = 0; (n = read(pipe_fds[0], said, sizeof said)) > 0;) {
        std::fwrite(said, 1, static_cast<size_t>(n), stderr);
    }
    int status = 0;
    waitpid(child, &status, 0);
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// Where the file-size limit cuts into the session's record, as an offset from the start of the
// line given by its number (from 1). Line 3 is the first key, 6 the mark of call 60, 26 the
// close.
struct FullDisk {
    const char* name;
    int line;
    int into_line;
};

const FullDisk FULL_DISKS[] = {
    {"NoRoomAtAll", 1, 0},   {"InTheHeader", 1, 10}, {"BetweenTheHeaderLines", 2, 0},
    {"InTheFirstKey", 3, 4}, {"InAMark", 6, 3},      {"BetweenTwoLines", 12, 0},
    {"InTheClose", 26, 7},
};

class FullDiskTest : public RecordTest, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullDiskTest, RecordKeepsItsWholeLinesAndPlaysToTheLastOne) {
    const FullDisk& full = GetParam();
    record_session();
    const std::string whole = read_file(path("session.rec"));
    const std::vector<std::string> lines = lines_of(whole);
    ASSERT_LE(full.line, static_cast<int>(lines.size()));
    size_t start = 0;
    for (int i = 1; i < full.line; ++i) {
        start += lines[static_cast<size_t>(i - 1)].size() + 1;
    }
    const rlim_t limit = start + static_cast<size_t>(full.into_line);
    const std::string kept = whole.substr(0, start);

    const bool header_whole = full.line > 2;
    EXPECT_EXIT(run_child_with_file_size_limit(limit, {"--record", path("full.rec")}, SESSION,
                                               SESSION_CLOSE),
                ExitedWithCode(header_whole ? 1 : 2),
                "full.rec: cannot write the record: File too large; recording stops here");
    if (!header_whole) {
        // A run that ends before its first frame leaves no record behind.
        EXPECT_FALSE(std::filesystem::exists(path("full.rec")));
        return;
    }
    EXPECT_EQ(read_file(path("full.rec")), kept);
    unsigned long last_call = 0;
    std::string word;
    std::istringstream(lines[static_cast<size_t>(full.line - 2)]) >> word >> last_call;
    const std::vector<std::string> frames =
        replay(path("full.rec"), {}, 0, "ends early, at call " + std::to_string(last_call));
    EXPECT_EQ(frames, std::vector<std::string>(recorded_frames_.begin(),
                                               recorded_frames_.begin() + last_call));
}

INSTANTIATE_TEST_SUITE_P(Limits, FullDiskTest, ::testing::ValuesIn(FULL_DISKS),
                         case_names::by_name);

// A run that ends before, or in, its first process_event call, and whether its record stays.
struct EarlyEnd {
    const char* name;
    const char* video_driver;
    unsigned long close_call;
    bool record_kept;
};

const EarlyEnd EARLY_ENDS[] = {
    {"VideoCannotStart", "no-such-driver", 1, false},
    {"WindowClosedInTheFirstCall", "dummy", 1, true},
};

class EarlyEndTest : public RecordTest, public ::testing::WithParamInterface<EarlyEnd> {};

TEST_P(EarlyEndTest, RecordOfARunWithoutFramesIsRemoved) {
    const EarlyEnd& end = GetParam();
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", end.video_driver, 1);
            run_child({"--record", path("early.rec")}, "/dev/null", {}, end.close_call);
        },
        ExitedWithCode(1), "");
    EXPECT_EQ(std::filesystem::exists(path("early.rec")), end.record_kept);
    if (end.record_kept) {
        EXPECT_THAT(read_file(path("early.rec")), ::testing::EndsWith("\nclose 1\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, EarlyEndTest, ::testing::ValuesIn(EARLY_ENDS), case_names::by_name);

// Where descriptor fd of process pid leads; empty when it is closed.
std::string descriptor_target(pid_t pid, unsigned long long fd) {
    std::error_code error;
    return std::filesystem::read_symlink(
               "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error)
        .string();
}

// Lets child, which traces itself (PTRACE_TRACEME) and has stopped, run up to its first read of
// the file at path: it is then stopped at the entry of that read, whatever it checked at the
// open. False, with the reason in why, when it ended or failed before.
bool run_to_first_read(pid_t child, const std::string& path, std::string& why) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
        why = "the child did not stop to be traced";
        return false;
    }
    int signal = 0;
    for (;;) {
        if (ptrace(PTRACE_SYSCALL, child, nullptr, signal) != 0 ||
            waitpid(child, &status, 0) != child) {
            why = "cannot trace the child";
            return false;
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            why = "the child ended before it read the record";
            return false;
        }
        signal = 0;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);  // a signal of its own: handed on
            continue;
        }
        __ptrace_syscall_info info{};
        if (ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info) <= 0) {
            why = "no system call information";
            return false;
        }
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_read &&
            descriptor_target(child, info.entry.args[0]) == path) {
            return true;
        }
    }
}

TEST_F(RecordTest, RefusesARecordThatGrowsPastTheBoundWhileItIsRead) {
    // Whole valid lines up to just under the bound, so that the size at open passes.
    const std::string mark = "call 4294967295\n";
    std::string text = HEADER;
    while (static_cast<long>(text.size() + mark.size()) <= RECORD_MAX_BYTES) {
        text += mark;
    }
    const std::string record = path("growing.rec");
    write_file(record, text);
    const std::string said = path("said.txt");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(said.c_str(), "w", stderr);
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0 || raise(SIGSTOP) != 0) {
            std::_Exit(125);
        }
        const int status = run_program({"--replay", record, "--fast"});
        std::fflush(stderr);
        std::_Exit(status);
    }
    // The reader has opened the file and checked its size, and waits at its first read: the
    // file grows by another 16 MiB of valid lines before it reads a byte.
    std::string why;
    const bool stopped = run_to_first_read(child, record, why);
    if (stopped) {
        std::string more;
        while (more.size() < (16U << 20)) {
            more += mark;
        }
        std::ofstream(record, std::ios::binary | std::ios::app) << more;
        ptrace(PTRACE_DETACH, child, nullptr, nullptr);
    } else {
        kill(child, SIGKILL);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        pause_between_polls();
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        FAIL() << "the replay still runs after 30 s";
    }
    ASSERT_TRUE(stopped) << why;
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_THAT(read_file(said), HasSubstr(record + ": not a snake record (not a regular file of "
                                                    "at most 64 MiB)"));
}

// The program's own keys among SESSION's: a pause on the title screen (not offered there), pauses
// in games that drop the keys pressed while they last, fullscreen switched there and back, and
// the sound muted and back.
// Where close_keys is not empty they end the session instead of the window's close.
struct ProgramKeysCase {
    const char* name;
    std::vector<ScriptedKey> close_keys;
};

std::vector<ScriptedKey> session_with_program_keys(const std::vector<ScriptedKey>& close_keys) {
    std::vector<ScriptedKey> keys;
    for (const ScriptedKey& k : SESSION) {
        keys.push_back(k);
        if (k.call == 20) {  // after the first turn of the first game
            for (const int extra : {KEY_P, KEY_DOWN, KEY_F6, KEY_W, KEY_PAUSE}) {
                keys.push_back({20, extra});
            }
        }
    }
    for (const ScriptedKey& k : std::initializer_list<ScriptedKey>{{2, KEY_P},
                                                                   {2, KEY_PAUSE},
                                                                   {70, KEY_PAUSE},
                                                                   {70, KEY_P},
                                                                   {71, KEY_P, 2},
                                                                   {90, KEY_F11},
                                                                   {91, KEY_F11},
                                                                   {100, KEY_M},
                                                                   {101, KEY_M, 1, KMOD_LSHIFT},
                                                                   {140, KEY_P, 1, KMOD_LSHIFT},
                                                                   {140, KEY_P}}) {
        keys.push_back(k);
    }
    keys.insert(keys.end(), close_keys.begin(), close_keys.end());
    return keys;
}

class ProgramKeysInARecord : public RecordTest,
                             public ::testing::WithParamInterface<ProgramKeysCase> {};

// The program's keys take no slot, draw nothing from the generator and are not recorded; a pause
// counts no call, and Ctrl+Q is recorded exactly as the window's close.
TEST_P(ProgramKeysInARecord, LeaveTheRecordAndEveryFrameAsWithout) {
    record_session();
    const std::string plain = read_file(path("session.rec"));
    const std::vector<ScriptedKey> keys = session_with_program_keys(GetParam().close_keys);
    EXPECT_EXIT(run_child({"--record", path("with_keys.rec")}, path("with_keys.log"), keys,
                          GetParam().close_keys.empty() ? SESSION_CLOSE : 0),
                ExitedWithCode(1), "");
    EXPECT_EQ(read_file(path("with_keys.rec")), plain);
    EXPECT_EQ(lines_of(read_file(path("with_keys.log"))), recorded_frames_);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ProgramKeysInARecord,
    ::testing::Values(ProgramKeysCase{"WindowClose", {}},
                      ProgramKeysCase{"CtrlQ", {{SESSION_CLOSE, KEY_Q, 1, KMOD_LCTRL}}},
                      ProgramKeysCase{
                          "CtrlQWhilePaused",
                          {{SESSION_CLOSE, KEY_P}, {SESSION_CLOSE, KEY_Q, 1, KMOD_RCTRL}}}),
    case_names::by_name);

// A key file that moves every key SESSION presses to another physical key, and the move.
constexpr const char* MOVED_KEYS_FILE =
    "player1 left = j\nplayer1 up = i\nplayer1 right = l\nplayer1 down = k\n"
    "player1 double strength = space\nplayer1 longer = =\n"
    "player2 up = z\nplayer2 left = q\nplayer2 double strength = &\n"
    "one player = escape\nlevel up = tab\n";
constexpr std::pair<int, int> MOVED_KEYS[] = {
    {KEY_LEFT, 'j'}, {KEY_UP, 'i'},      {KEY_RIGHT, 'l'}, {KEY_DOWN, 'k'},
    {KEY_KP9, ' '},  {KEY_KP_PLUS, '='}, {KEY_W, 'z'},     {KEY_A, 'q'},
    {KEY_1, '&'},    {KEY_F1, 27},       {KEY_F6, 9},
};

// Records hold the game keys after the key file's mapping: SESSION played on the moved keys
// gives SESSION's own record and frames, and that record replays without the key file.
TEST_F(RecordTest, RecordMadeWithAKeyFileReplaysTheSameWithoutIt) {
    record_session();
    std::vector<ScriptedKey> moved;
    for (ScriptedKey k : SESSION) {
        for (const auto& [game_key, physical_key] : MOVED_KEYS) {
            if (k.key == game_key) {
                k.key = physical_key;
                break;
            }
        }
        moved.push_back(k);
    }
    write_file(path("moved.keys"), MOVED_KEYS_FILE);
    EXPECT_EXIT(run_child({"--keys", path("moved.keys"), "--record", path("moved.rec")},
                          path("moved.log"), moved, SESSION_CLOSE),
                ExitedWithCode(1), "");
    EXPECT_EQ(read_file(path("moved.rec")), read_file(path("session.rec")));
    EXPECT_EQ(lines_of(read_file(path("moved.log"))), recorded_frames_);
    EXPECT_EQ(replay(path("moved.rec")), recorded_frames_);
}

// The keys a key file frees enter as unrouted keys: recorded as KEY_UNKNOWN, acting on nothing.
TEST_F(RecordTest, KeysFreedByAKeyFileAreRecordedAsUnrouted) {
    write_file(path("moved.keys"), MOVED_KEYS_FILE);
    const std::vector<ScriptedKey> keys = {{3, KEY_F1}, {20, KEY_LEFT}, {21, 'j'}};
    EXPECT_EXIT(run_child({"--keys", path("moved.keys"), "--record", path("freed.rec")},
                          path("freed.log"), keys, 30),
                ExitedWithCode(1), "");
    EXPECT_THAT(read_file(path("freed.rec")),
                HasSubstr("key 3 282\nkey 20 0\nkey 21 276\nclose 30\n"));
}

TEST_F(RecordTest, PausingAReplayLeavesItsFramesAsRecorded) {
    record_session();
    const std::vector<ScriptedKey> pauses = {
        {30, KEY_P}, {30, KEY_UP}, {30, KEY_P}, {180, KEY_PAUSE}, {180, KEY_PAUSE}};
    EXPECT_EQ(replay(path("session.rec"), pauses), recorded_frames_);
}

}  // namespace
