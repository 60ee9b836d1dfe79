# What the browser build stands on. SDL is Emscripten's own SDL 1.2 emulation, which every program
# links by itself (its headers come with the compiler), standing in for pkg-config's sdl target.
add_library(PkgConfig::SDL INTERFACE IMPORTED)

# The C++ library's gaps, filled ahead of every source file.
add_compile_options(-include ${CMAKE_CURRENT_LIST_DIR}/cxx_library_gaps.h)
