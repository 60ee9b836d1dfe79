# SDL for the browser build: Emscripten's own SDL 1.2 emulation, which every program links by
# itself (its headers come with the compiler), standing in for pkg-config's sdl target.
add_library(PkgConfig::SDL INTERFACE IMPORTED)
