// Every SDL 1.2 key symbol the game and the program name, as plain numbers for code without SDL.
#pragma once

// SDL 1.2's key symbols are 0 .. KEY_CODE_LIMIT - 1; KEY_UNKNOWN is its SDLK_UNKNOWN.
inline constexpr int KEY_UNKNOWN = 0;
inline constexpr int KEY_CODE_LIMIT = 323;

inline constexpr int KEY_PAUSE = 19;
inline constexpr int KEY_1 = 49;
inline constexpr int KEY_2 = 50;
inline constexpr int KEY_3 = 51;
inline constexpr int KEY_A = 97;
inline constexpr int KEY_D = 100;
inline constexpr int KEY_H = 104;
inline constexpr int KEY_M = 109;
inline constexpr int KEY_P = 112;
inline constexpr int KEY_Q = 113;
inline constexpr int KEY_S = 115;
inline constexpr int KEY_W = 119;
inline constexpr int KEY_KP9 = 265;
inline constexpr int KEY_KP_MINUS = 269;
inline constexpr int KEY_KP_PLUS = 270;
inline constexpr int KEY_UP = 273;
inline constexpr int KEY_DOWN = 274;
inline constexpr int KEY_RIGHT = 275;
inline constexpr int KEY_LEFT = 276;
inline constexpr int KEY_F1 = 282;
inline constexpr int KEY_F2 = 283;
inline constexpr int KEY_F3 = 284;
inline constexpr int KEY_F4 = 285;
inline constexpr int KEY_F5 = 286;
inline constexpr int KEY_F6 = 287;
inline constexpr int KEY_F10 = 291;
inline constexpr int KEY_F11 = 292;
inline constexpr int KEY_F12 = 293;
