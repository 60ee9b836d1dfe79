// The snake program. SDL.h renames main to SDL_main where a platform needs that.
#include <SDL.h>

#include "flow/graphics.h"

int main(int argc, char* argv[]) {
    return game_main(argc, argv);
}
