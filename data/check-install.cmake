# Installs the build in BUILD_DIR into a fresh PREFIX and checks the result: both programs,
# the desktop entry, the metainfo of both, an icon of every size that really has that size, the
# scalable icon, the manual pages, the key files and the player's documentation. Run with
# cmake -P; the variables come from data/CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install ${BUILD_DIR} failed: ${result}")
endif()

set(problems "")
macro(expect_file path)
    if(NOT EXISTS ${PREFIX}/${path})
        string(APPEND problems "\n  missing: ${path}")
    endif()
endmacro()

expect_file(${BINDIR}/snake)
expect_file(${BINDIR}/fontconv)
expect_file(${MANDIR}/man6/snake.6)
expect_file(${MANDIR}/man1/fontconv.1)
expect_file(${DATADIR}/applications/${APP_ID}.desktop)
expect_file(${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
expect_file(${DATADIR}/metainfo/${FONTCONV_APP_ID}.metainfo.xml)
expect_file(${DATADIR}/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(key_file IN LISTS KEY_FILES)
    expect_file(${DATADIR}/snake/${key_file})
endforeach()
# The player's documentation: the README and every file of docs/.
expect_file(${DOCDIR}/README.md)
file(GLOB_RECURSE documents RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/docs/*)
foreach(document IN LISTS documents)
    expect_file(${DOCDIR}/${document})
endforeach()

# A PNG's width and height are the two big-endian words after its 16 bytes of signature and
# chunk header.
foreach(size IN LISTS ICON_SIZES)
    set(icon ${DATADIR}/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
    expect_file(${icon})
    if(EXISTS ${PREFIX}/${icon})
        file(READ ${PREFIX}/${icon} header HEX OFFSET 16 LIMIT 8)
        string(SUBSTRING ${header} 0 8 width)
        string(SUBSTRING ${header} 8 8 height)
        math(EXPR width "0x${width}")
        math(EXPR height "0x${height}")
        if(NOT width EQUAL size OR NOT height EQUAL size)
            string(APPEND problems "\n  ${icon} is ${width}x${height}")
        endif()
    endif()
endforeach()

# The desktop entry must start the installed program and name the installed icon.
if(EXISTS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop)
    file(STRINGS ${PREFIX}/${DATADIR}/applications/${APP_ID}.desktop entry)
    foreach(key_value IN ITEMS "Exec=snake" "Icon=${APP_ID}" "StartupWMClass=${APP_ID}")
        if(NOT key_value IN_LIST entry)
            string(APPEND problems "\n  the desktop entry lacks ${key_value}")
        endif()
    endforeach()
endif()
if(EXISTS ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml)
    file(READ ${PREFIX}/${DATADIR}/metainfo/${APP_ID}.metainfo.xml metainfo)
    if(NOT metainfo MATCHES "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
        string(APPEND problems "\n  the metainfo launches no ${APP_ID}.desktop")
    endif()
endif()

if(problems)
    message(FATAL_ERROR "after cmake --install into ${PREFIX}:${problems}")
endif()
