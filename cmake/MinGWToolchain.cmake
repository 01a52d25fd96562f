# Cross-builds for Windows x86_64 with Debian's MinGW-w64 (posix threads, for std::thread).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/MinGWToolchain.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENMARK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUENMARK_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENMARK_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENMARK_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and the prefixes given in CMAKE_PREFIX_PATH; programs
# that run during the build (juceaide) and CMake packages (JUCE's, whose modules are source) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${QUENMARK_MINGW_TRIPLE} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# JUCE's package lies in the build machine's multiarch folder, which a Windows target does not search.
if(NOT JUCE_DIR)
    file(GLOB QUENMARK_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if(QUENMARK_HOST_JUCE_DIRS)
        list(GET QUENMARK_HOST_JUCE_DIRS 0 JUCE_DIR)
        set(JUCE_DIR "${JUCE_DIR}" CACHE PATH "JUCE's CMake package of the build machine")
    endif()
endif()

# Everything is linked statically, so the plug-in needs no DLL beside it: the static zlib, and the C++
# runtime and winpthread go into each binary. This also makes the bare "z" that JUCE's core module links
# resolve to the static zlib.
set(ZLIB_USE_STATIC_LIBS ON)
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-static")
endforeach()

# Programs built here run under Wine in the tests.
find_program(QUENMARK_WINE wine)
if(QUENMARK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${QUENMARK_WINE}")
endif()
