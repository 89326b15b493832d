# Cross build for 64-bit ARM Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). Programs built with it run on this machine under
# qemu-aarch64 (qemu-user), with the target's C and C++ libraries taken from the
# cross compiler's folder, so ctest runs the tests there unchanged:
#
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake \
#         -DLAGRANGE_CORE_ONLY=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(LAGRANGE_TARGET_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${LAGRANGE_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LAGRANGE_TARGET_TRIPLE}-g++)

# Libraries and headers come from the target's folder only; programs that run
# during the build (qemu, python) from this machine.
set(LAGRANGE_TARGET_LIBRARIES /usr/${LAGRANGE_TARGET_TRIPLE})
list(APPEND CMAKE_FIND_ROOT_PATH ${LAGRANGE_TARGET_LIBRARIES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LAGRANGE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LAGRANGE_QEMU_AARCH64} -L ${LAGRANGE_TARGET_LIBRARIES})
