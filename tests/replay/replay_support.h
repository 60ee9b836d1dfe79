// What the replay tests and tools share: the program's entry, and headless replays that write a
// digest line at the end of every game. Key and close events come from key_events.h, runs of
// other programs and files read whole from child_process.h.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "child_process.h"
#include "key_events.h"

// Runs the program's entry with these arguments after the program name; returns its status
// when it returns (it does only for --help, --version and refused command lines or records).
int run_program(const std::vector<std::string>& arguments);

// One line per game: "game N call C level L restart R digest HEX", where C is the
// process_event call the game ended in and L and R are game_level and game_restart after it.
void write_game_digest_line(std::FILE* out);

// Runs the program's replay of record_path with --fast, writing a digest line per game to
// digests_path. Ends the process as the program does: status 1 at the record's close, 2 for a
// record it refuses. Needs SDL_VIDEODRIVER=dummy (or a display).
[[noreturn]] void replay_writing_digests(const char* record_path, const char* digests_path);
