# Configures the game-only build that make play uses (SNAKE_BUILD_FONTCONV=OFF, no tests or
# benchmarks) where pkg-config finds SDL and libsodium but not SDL_image, and checks that it
# configures and holds no converter target. The same build with the converter must fail there,
# which shows that SDL_image is really out of reach. Run with cmake -P; SOURCE_DIR and WORK_DIR
# come from tests/package/CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/pkgconfig)

# The pkg-config files the game needs (SDL, and libsodium for network play), alone in a folder
# of their own.
find_program(PKG_CONFIG_PROGRAM pkg-config REQUIRED)
foreach(module sdl libsodium)
    execute_process(COMMAND ${PKG_CONFIG_PROGRAM} --variable=pcfiledir ${module}
        OUTPUT_VARIABLE pc_dir OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(REAL_PATH ${pc_dir}/${module}.pc module_pc)
    file(READ ${module_pc} module_pc_text)
    file(WRITE ${WORK_DIR}/pkgconfig/${module}.pc "${module_pc_text}")
endforeach()
set(ENV{PKG_CONFIG_LIBDIR} ${WORK_DIR}/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Configures the source into build folder NAME with the converter ON or OFF; result in RESULT.
function(configure name converter result output)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/${name}
            -G "Unix Makefiles" -DSNAKE_BUILD_TESTS=OFF -DSNAKE_BUILD_BENCH=OFF
            -DSNAKE_BUILD_FONTCONV=${converter}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result} ${status} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

configure(play OFF status output)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the game-only build does not configure without SDL_image:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/play --target help
    OUTPUT_VARIABLE targets COMMAND_ERROR_IS_FATAL ANY)
if(NOT targets MATCHES "\\.\\.\\. snake\n")
    message(FATAL_ERROR "the game-only build has no snake target:\n${targets}")
endif()
if(targets MATCHES "fontconv|draw_strip")
    message(FATAL_ERROR "the game-only build has converter targets:\n${targets}")
endif()

configure(full ON status output)
if(status EQUAL 0 OR NOT output MATCHES "SDL_image")
    message(FATAL_ERROR "the build with the converter configured without SDL_image:\n${output}")
endif()
