# Cross build for 32-bit Windows with Debian's MinGW-w64 (posix threads).
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
#         -DSELVARINTH_HOST_BUILD=build/release
set(SELVARINTH_MINGW_TRIPLET i686-w64-mingw32)
# SSE2 arithmetic instead of the x87 unit: x87 keeps extra precision in its
# registers, which changes results of the clock arithmetic against the
# 64-bit builds and Linux.
set(SELVARINTH_MINGW_FLAGS "-msse2 -mfpmath=sse")
set(CMAKE_SYSTEM_PROCESSOR x86)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
