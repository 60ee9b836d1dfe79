// What keys do: the game's key actions, the program's own keys and the lines that name them, as
// the one table key_actions.def lists them.
#pragma once

#include <cstdint>

#include "rules/key_codes.h"

// What a bound key asks for: the player actions, each player has one of each, then the shared
// ones (key_actions.def says what each does).
enum class KeyAction : std::uint8_t {
    none,  // no row binds the key: it is dropped where it is read
#define PLAYER_ACTION(action, ...) action,
#define SHARED_ACTION(action, ...) action,
#include "rules/key_actions.def"
};

// How many player actions and shared actions there are.
inline constexpr int PLAYER_ACTION_COUNT = 0
#define PLAYER_ACTION(...) +1
#include "rules/key_actions.def"
    ;
inline constexpr int SHARED_ACTION_COUNT = 0
#define SHARED_ACTION(...) +1
#include "rules/key_actions.def"
    ;

// What a program key asks for.
enum class ProgramAction : std::uint8_t {
    none,  // a key that is not the program's
#define PROGRAM_ACTION(action, when) action,
#include "rules/key_actions.def"
};
inline constexpr int PROGRAM_ACTION_COUNT = 0
#define PROGRAM_ACTION(action, when) +1
#include "rules/key_actions.def"
    ;

// When a program key is the program's: always, or only while a network session offers it.
enum class ProgramKeyWhen : std::uint8_t { always, after_session };
// Each program action's, by ProgramAction (none: always).
inline constexpr ProgramKeyWhen PROGRAM_ACTION_WHEN[] = {
    ProgramKeyWhen::always,
#define PROGRAM_ACTION(action, when) ProgramKeyWhen::when,
#include "rules/key_actions.def"
};

// True when program action's keys are the program's whenever they are pressed.
constexpr bool taken_always(ProgramAction action) {
    return PROGRAM_ACTION_WHEN[static_cast<int>(action)] == ProgramKeyWhen::always;
}

// A program key's modifier: Ctrl, as SDL 1.2's KMOD_CTRL (either Ctrl key).
inline constexpr int KEY_MOD_CTRL = 0x00c0;

// One key of the program: a key-down of key, alone (modifiers 0) or with a modifier in modifiers.
struct ProgramKeyRow {
    ProgramAction action;
    int key;
    int modifiers;
};
inline constexpr ProgramKeyRow PROGRAM_KEY_ROWS[] = {
#define PROGRAM_KEY(action, key, modifiers) {ProgramAction::action, key, modifiers},
#include "rules/key_actions.def"
};

// The keys the title screen reads itself for the games against the computer.
enum class TitleKey : std::uint8_t {
#define TITLE_KEY(what, key) what,
#include "rules/key_actions.def"
};
inline constexpr int TITLE_KEYS[] = {
#define TITLE_KEY(what, key) key,
#include "rules/key_actions.def"
};
constexpr int title_key(TitleKey what) {
    return TITLE_KEYS[static_cast<int>(what)];
}

// One line that names keys, for --help and the help screen.
enum class KeyLineKind : std::uint8_t {
    title,    // a key the title screen reads itself
    shared,   // one or two shared actions
    steer,    // a player's up, left, down and right
    player,   // three of a player's actions
    program,  // a program action's keys
};
struct KeyLine {
    KeyLineKind kind;
    int player;  // steer and player lines: 0 for player 1, 1 for player 2
    KeyAction actions[3];
    ProgramAction program;    // program lines
    TitleKey title;           // title lines
    const char* help_text;    // --help's; a '\n' goes on under it
    const char* screen_text;  // the help screen's; "" for a line it does not show
};
constexpr KeyLine shared_line(KeyAction first, KeyAction second, const char* help_text,
                              const char* screen_text) {
    return {KeyLineKind::shared, 0,          {first, second, KeyAction::none}, {}, {},
            help_text,           screen_text};
}
constexpr KeyLine steer_line(int number, const char* help_text) {
    return {KeyLineKind::steer, number - 1, {}, {}, {}, help_text, ""};
}
constexpr KeyLine player_line(int number, KeyAction first, KeyAction second, KeyAction third,
                              const char* help_text) {
    return {KeyLineKind::player, number - 1, {first, second, third}, {}, {}, help_text, ""};
}
constexpr KeyLine program_line(ProgramAction action, const char* help_text,
                               const char* screen_text) {
    return {KeyLineKind::program, 0, {}, action, {}, help_text, screen_text};
}
constexpr KeyLine title_line(TitleKey what, const char* help_text) {
    return {KeyLineKind::title, 0, {}, {}, what, help_text, ""};
}

inline constexpr KeyLine KEY_LINES[] = {
#define KEY_LINE_SHARED(first, second, help_text, screen_text) \
    shared_line(KeyAction::first, KeyAction::second, help_text, screen_text),
#define KEY_LINE_STEER(number, help_text) steer_line(number, help_text),
#define KEY_LINE_TITLE(what, help_text) title_line(TitleKey::what, help_text),
#define KEY_LINE_PLAYER(number, first, second, third, help_text) \
    player_line(number, KeyAction::first, KeyAction::second, KeyAction::third, help_text),
#define KEY_LINE_PROGRAM(action, help_text, screen_text) \
    program_line(ProgramAction::action, help_text, screen_text),
#include "rules/key_actions.def"
};

// What a line's --help text writes for the keys of the other program actions (key_actions.def).
inline constexpr char OTHER_PROGRAM_KEYS[] = "{other program keys}";

// A steering line's actions, in the order it names their keys (W A S D).
inline constexpr KeyAction STEERING_ORDER[] = {KeyAction::up, KeyAction::left, KeyAction::down,
                                               KeyAction::right};
