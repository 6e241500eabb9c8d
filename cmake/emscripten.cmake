# The web build with Debian's Emscripten: the module a page loads, and the
# test programs, run under node.
#   cmake -S . -B build/wasm -DCMAKE_TOOLCHAIN_FILE=cmake/emscripten.cmake \
#         -DSELVARINTH_HOST_BUILD=build/release
# Debian's Emscripten has a prebuilt, frozen cache: no ports (SDL, zlib)
# and nothing fetched. Its emcc finds its JavaScript parser through
# NODE_PATH; scripts/build-web.sh sets it.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# -fconstexpr-steps: the CPU core's table of instruction rules is proved
# at compile time, beyond clang's default budget of steps. -msimd128: the
# composition's 16-byte vectors stay vectors (scalar they run three times
# slower).
set(CMAKE_CXX_FLAGS_INIT "-fconstexpr-steps=20000000 -msimd128")
# Linking at -O3 takes minutes longer than at -O2 for no gain.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-O2")
# node runs the test programs (its own fetch stays off: the programs read
# the host's files through node's file system).
set(CMAKE_CROSSCOMPILING_EMULATOR "node;--no-experimental-fetch" CACHE STRING "" FORCE)
