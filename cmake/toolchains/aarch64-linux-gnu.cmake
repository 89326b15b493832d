# Cross build for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). Programs built with it run on this machine under
# qemu-aarch64 (qemu-user), with the target's C and C++ libraries taken from the
# cross compiler's folder, so ctest runs the tests there unchanged:
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DLAGRANGE_CORE_ONLY=ON
#
# The whole program needs Qt for the target as well: with
# -DLAGRANGE_AARCH64_SYSROOT=DIR (Debian's arm64 packages unpacked into DIR by
# scripts/fetch-arm64-sysroot) that folder is the compiler's system root and the
# one qemu runs the programs in. (With ccache, leave CCACHE_BASEDIR unset for
# such a build: ccache turns --sysroot into a relative path, and CMake then
# misses the system headers among the compiler's own and passes them with
# -isystem, which breaks the C++ library's #include_next.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(LAGRANGE_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${LAGRANGE_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LAGRANGE_TARGET_TRIPLE}-g++)

# Libraries and headers come from the target's folder only; programs that run
# during the build (qemu, python) from this machine.
set(LAGRANGE_TARGET_LIBRARIES /usr/${LAGRANGE_TARGET_TRIPLE})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LAGRANGE_AARCH64_SYSROOT)
if(LAGRANGE_AARCH64_SYSROOT)
  set(CMAKE_SYSROOT ${LAGRANGE_AARCH64_SYSROOT})
  set(LAGRANGE_TARGET_LIBRARIES ${LAGRANGE_AARCH64_SYSROOT})
  # The linker follows the libraries' own dependencies in the unpacked folder,
  # which has no ld.so.conf to name its library directories.
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT
         " -Wl,-rpath-link,${CMAKE_SYSROOT}/usr/lib/${LAGRANGE_TARGET_TRIPLE}:${CMAKE_SYSROOT}/lib/${LAGRANGE_TARGET_TRIPLE}")
  string(APPEND CMAKE_SHARED_LINKER_FLAGS_INIT
         " -Wl,-rpath-link,${CMAKE_SYSROOT}/usr/lib/${LAGRANGE_TARGET_TRIPLE}:${CMAKE_SYSROOT}/lib/${LAGRANGE_TARGET_TRIPLE}")
  string(APPEND CMAKE_MODULE_LINKER_FLAGS_INIT
         " -Wl,-rpath-link,${CMAKE_SYSROOT}/usr/lib/${LAGRANGE_TARGET_TRIPLE}:${CMAKE_SYSROOT}/lib/${LAGRANGE_TARGET_TRIPLE}")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${LAGRANGE_TARGET_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LAGRANGE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAGRANGE_QEMU_AARCH64} -L ${LAGRANGE_TARGET_LIBRARIES})
if(LAGRANGE_AARCH64_SYSROOT)
  # Qt looks for its plugins (the platforms xcb and offscreen) in the folder it
  # was built for, which qemu's -L does not make visible to it: name them.
  list(PREPEND CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env
       QT_PLUGIN_PATH=${LAGRANGE_AARCH64_SYSROOT}/usr/lib/${LAGRANGE_TARGET_TRIPLE}/qt6/plugins)
  # moc and the other Qt tools are this machine's (Debian's qt6-base-dev-tools).
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
