# Cross-compiling the plain layers and kavro for 64-bit Windows with Debian's
# MinGW-w64. The POSIX thread model is the one whose C++ library has
# std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KAVRO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KAVRO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KAVRO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KAVRO_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW sysroot only; the build host's
# /usr/include is never searched (see windows_libraries.cmake for the few
# header-only libraries taken from it).
set(CMAKE_FIND_ROOT_PATH /usr/${KAVRO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One kavro.exe with no DLL beside it: the C and C++ runtimes and the thread
# library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
