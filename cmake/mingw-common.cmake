# What both MinGW-w64 toolchain files share. The compilers are Debian's
# g++-mingw-w64-*-posix (GCC 12, MinGW-w64 10); their sysroot has the
# DirectX headers and import libraries and libz-mingw-w64-dev's zlib.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${SELVARINTH_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SELVARINTH_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${SELVARINTH_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${SELVARINTH_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_C_FLAGS_INIT "${SELVARINTH_MINGW_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${SELVARINTH_MINGW_FLAGS}")
# Every program stands alone: the C++ runtime, libgcc and winpthreads are
# linked in, so only system DLLs are imported.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
