# Cross build for 64-bit Windows with Debian's MinGW-w64 (posix threads).
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake \
#         -DSELVARINTH_HOST_BUILD=build/release
set(SELVARINTH_MINGW_TRIPLET x86_64-w64-mingw32)
set(SELVARINTH_MINGW_FLAGS "")
set(CMAKE_SYSTEM_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
