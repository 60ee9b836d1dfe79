// Playing a record back: the replay installed as the key source, and what it tells and ends with.
#pragma once

// Reads the record at path (platform/record_file.h), checks it (rules/record.h) and installs it
// as the key source in place of the real keys: at its close the program ends with status 1, as
// the recorded run did; at a mark whose digest differs from the game's, with status 2. On a
// record that cannot be played says why on standard error, naming the file and line, and returns
// false. A record of another program version plays, with a warning, until a mark shows it out of
// step.
bool begin_replay(const char* path);
