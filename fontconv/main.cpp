// The fontconv program: turns the glyph strip "font2.bmp" into "bitmap-pc.txt" and
// "bitmap-fpga.txt", all in the working directory. SDL.h renames main where a platform needs it.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert.h"
#include "output_files.h"
#include "program_io.h"
#include "strip_file.h"
#include "version.h"

// The blank window's surface, never drawn on. Held in a global with linkage, which the compiler
// keeps, so that it stays reachable: sdl12-compat does not release all of it in SDL_Quit, and
// leak checkers would report it.
SDL_Surface* fontconv_screen = nullptr;

namespace {

constexpr char STRIP_FILE[] = "font2.bmp";
constexpr char PC_FILE[] = "bitmap-pc.txt";
constexpr char FPGA_FILE[] = "bitmap-fpga.txt";

constexpr Uint32 SDL_VIDEO_AND_AUDIO = SDL_INIT_VIDEO | SDL_INIT_AUDIO;
constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BPP = 32;

constexpr int EXIT_USAGE = 2;
constexpr char USAGE[] = "usage: fontconv [--help | --version]\n";
constexpr char HELP[] =
    "usage: fontconv [--help | --version]\n"
    "Converts the glyph strip \"font2.bmp\" in the working directory (64 glyphs of 8x8 pixels\n"
    "in bands 9 pixels wide, at least 575x9 pixels) into two files beside it:\n"
    "  bitmap-pc.txt    the glyph table of colour indices that the snake game compiles in\n"
    "  bitmap-fpga.txt  INIT attributes of a RAMB16_S36_S36 block RAM, one glyph each\n"
    "A failed run leaves both files as they were.\n"
    "\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n";

// Tables of the one conversion a run makes; static because they are larger than a stack wants.
glyph_tables tables;

bool exit_on_purpose = false;

// The value main returns once SDL is up; marks the exit as the program's own.
int finish(int status) {
    exit_on_purpose = true;
    return status;
}

// Registered with atexit after SDL_Quit, so it runs first. An exit that main did not make
// (Xlib exits that way when its display connection breaks) leaves at once with status 1:
// shutting SDL down then would wait for a display that is gone.
void guard_exit_without_display() {
    if (!exit_on_purpose) {
        _exit(1);
    }
}

// Answers --help and --version; -1 when there is nothing to answer and the run goes on.
int answer_arguments(int argc, char* argv[]) {
    if (argc == 1) {
        return -1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        return write_answer("fontconv", argv[1], HELP);
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        return write_answer("fontconv", argv[1], "fontconv " FONTCONV_VERSION "\n");
    }
    const bool first_known =
        std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
    std::fprintf(stderr, "fontconv: unknown argument: %s\n", argv[first_known ? 2 : 1]);
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
}

// Loads, checks and converts the strip, then replaces both outputs. Status 0 or 1.
int convert_files() {
    char reason[128];
    SDL_Surface* strip = load_strip_file(STRIP_FILE, reason, sizeof reason);
    if (strip == nullptr) {
        if (reason[0] != '\0') {
            std::fprintf(stderr, "fontconv: %s: %s\n", STRIP_FILE, reason);
        } else {
            std::printf("IMG_Load: %s\n", SDL_GetError());
        }
        return EXIT_FAILURE;
    }
    const bool usable = strip_usable(strip, reason, sizeof reason);
    char warning[512];
    if (usable && strip_format_warning(strip, warning, sizeof warning)) {
        std::fprintf(stderr, "fontconv: %s: %s\n", STRIP_FILE, warning);
    }
    if (usable) {
        convert_strip(strip, tables);
    }
    // Freed here rather than left to SDL_Quit, so that leak checkers see a clean exit.
    SDL_FreeSurface(strip);
    if (!usable) {
        std::fprintf(stderr, "fontconv: %s: %s\n", STRIP_FILE, reason);
        return EXIT_FAILURE;
    }
    const output_file outputs[] = {
        {PC_FILE, tables.pc, sizeof tables.pc},
        {FPGA_FILE, tables.fpga, sizeof tables.fpga},
    };
    return replace_outputs(outputs, 2) ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char* argv[]) {
    prepare_process();
    const int answered = answer_arguments(argc, argv);
    if (answered >= 0) {
        return answered;
    }
    if (SDL_Init(SDL_VIDEO_AND_AUDIO) < 0) {
        std::printf("Unable to init SDL: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    atexit(SDL_Quit);
    atexit(guard_exit_without_display);
    fontconv_screen = SDL_SetVideoMode(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP, 0);
    return finish(convert_files());
}
