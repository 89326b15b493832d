# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers
# (g++-mingw-w64-x86-64-posix), run on this machine under Wine:
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake
#
# The posix-threads variant of the compiler is the one whose C++ library has
# std::thread and std::mutex (the win32 variant lacks them); its threads come
# from winpthread, which is linked statically like the C++ runtime, so the .exe
# needs no DLL beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LAGRANGE_TARGET_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${LAGRANGE_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LAGRANGE_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LAGRANGE_TARGET_TRIPLE}-windres)

list(APPEND CMAKE_FIND_ROOT_PATH /usr/${LAGRANGE_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Everything static: the C and C++ runtimes and winpthread go into the .exe.
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -static -static-libgcc -static-libstdc++")

# Programs built here run under Wine. Its prefix (the simulated C: drive and
# registry) lives in the build folder, so no build touches ~/.wine; it is
# created by `wineboot -i` before the first run (scripts/test-windows).
# WINEDEBUG=-all keeps Wine's own diagnostics out of the tests' output.
find_program(LAGRANGE_WINE NAMES wine wine64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix WINEDEBUG=-all
    ${LAGRANGE_WINE})
