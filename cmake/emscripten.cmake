# Settings of the WebAssembly build (emscripten), included by the top
# CMakeLists.txt when EMSCRIPTEN is set.
#
# Floating-point faults are C++ exceptions, so every object and every link has
# exception handling on (emscripten leaves catching off by default). Memory may
# grow: the arithmetic tests hold large tables.
add_compile_options(-fexceptions)
# WebAssembly rounds to nearest, always: there is no other rounding mode to
# respect, and clang warns that it cannot honour -frounding-math there (an
# error with -Werror).
add_compile_options(-fno-rounding-math)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# Node 20 has a fetch() that cannot load the .wasm beside a program from a
# file path; without it emscripten's loader reads the file from disk. Tests
# (and gtest_discover_tests) run through this emulator.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR MATCHES "--no-experimental-fetch")
  find_program(LAGRANGE_NODE NAMES node nodejs REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${LAGRANGE_NODE};--no-experimental-fetch"
      CACHE STRING "Runs the WebAssembly programs of the build" FORCE)
endif()

# SIMD128: the Draw's vector lanes become WebAssembly vector instructions.
# Browsers without them (Safari before 16.4) cannot load such a module at all;
# the site carries a second module built with this OFF for them (web/).
option(LAGRANGE_WASM_SIMD "Build the WebAssembly with SIMD128 vector instructions" ON)
if(LAGRANGE_WASM_SIMD)
  add_compile_options(-msimd128)
endif()
