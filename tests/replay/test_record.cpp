// Recording and replay through the program's entry: what a record holds, that its replay shows
// the same frames whatever the real keyboard does, and the records and command lines refused.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "keys.h"
#include "pacing.h"
#include "program_keys.h"
#include "record.h"
#include "replay_support.h"
#include "state.h"

namespace {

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

int child_call(unsigned long call) {
    std::fprintf(frame_log, "%016" PRIx64 "\n", game_state_digest());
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
constexpr key_ops CHILD_KEYBOARD = {child_call, take_key, nullptr};
constexpr key_ops CHILD_WATCHER = {child_call, nullptr, nullptr};

// Runs the program with arguments in this process, logging frames to log_path, pressing keys
// and closing the window in call close_call (0: never); ends the process with the program's
// status.
[[noreturn]] void run_child(const std::vector<std::string>& arguments, const std::string& log_path,
                            std::span<const ScriptedKey> keys, unsigned long close_call) {
    frame_log = std::fopen(log_path.c_str(), "w");
    child_keys = keys;
    child_close = close_call;
    if (!arguments.empty() && arguments[0] == "--replay") {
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
    unsigned long frames;  // process_event calls the replay runs
    int status;            // the replay's exit status
};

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
};

// line with its mark's digest changed in its last digit.
std::string with_other_digest(std::string line) {
    line.back() = line.back() == '0' ? '1' : '0';
    return line;
}

void PrintTo(const ChangedRecord& change, std::ostream* out) {
    *out << change.name;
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
    write_file(path("changed.rec"), text);
    const std::vector<std::string> frames =
        replay(path("changed.rec"), {}, 0, change.stderr_pattern, change.status);
    const std::vector<std::string> prefix(recorded_frames_.begin(),
                                          recorded_frames_.begin() + change.frames);
    EXPECT_EQ(frames, prefix);
}

INSTANTIATE_TEST_SUITE_P(Records, ChangedRecordTest, ::testing::ValuesIn(CHANGED_RECORDS),
                         [](const auto& info) { return std::string(info.param.name); });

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
    {"ScaleWithoutNumber", {"--scale"}, nullptr, "a number N must follow --scale"},
    {"ScaleZero", {"--scale", "0"}, nullptr, "--scale 0: N must be a whole number from 1 to 8"},
    {"ScaleNine", {"--scale", "9"}, nullptr, "--scale 9: N must be a whole number from 1 to 8"},
    {"ScaleNotWhole", {"--scale", "2.5"}, nullptr, "--scale 2.5: N must be a whole number"},
    {"ScaleTwice", {"--scale", "2", "--scale", "2"}, nullptr, "option given twice: --scale"},
    {"FullscreenTwice",
     {"--fullscreen", "--fullscreen"},
     nullptr,
     "option given twice: --fullscreen"},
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
    {"LineAfterClose",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9\nkey 9 273\n",
     "@:4: damaged record: a line follows the close"},
    {"UnterminatedLine",
     {"--replay", "@"},
     "snake-record 1\nprogram 1.0.0\nclose 9",
     "@:3: damaged line: too long or not ended by a newline"},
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

void PrintTo(const Refusal& refusal, std::ostream* out) {
    *out << refusal.name;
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
                         [](const auto& info) { return std::string(info.param.name); });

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

// The program's own keys among SESSION's: a pause on the title screen (not offered there), pauses
// in games that drop the keys pressed while they last, and fullscreen switched there and back.
// Where close_keys is not empty they end the session instead of the window's close.
struct ProgramKeysCase {
    const char* name;
    std::vector<ScriptedKey> close_keys;
};

void PrintTo(const ProgramKeysCase& c, std::ostream* os) {
    *os << c.name;
}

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
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordTest, PausingAReplayLeavesItsFramesAsRecorded) {
    record_session();
    const std::vector<ScriptedKey> pauses = {
        {30, KEY_P}, {30, KEY_UP}, {30, KEY_P}, {180, KEY_PAUSE}, {180, KEY_PAUSE}};
    EXPECT_EQ(replay(path("session.rec"), pauses), recorded_frames_);
}

}  // namespace
