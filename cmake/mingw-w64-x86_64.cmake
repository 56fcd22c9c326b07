# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (POSIX threads flavour, which
# gives the C++ standard library its threads and mutexes).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers come from the MinGW tree, never from the Linux system; build-time
# programs come from the Linux system.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under wine (Debian's wine64), quiet, in a wine prefix of the build
# folder's own so that no user's prefix is touched.
set(CMAKE_CROSSCOMPILING_EMULATOR env WINEDEBUG=-all "WINEPREFIX=${CMAKE_BINARY_DIR}/wine"
    /usr/lib/wine/wine64)

# A host loads the plug-in from its own folder, beside no MinGW runtime: every program and
# module made here carries its C and C++ runtime, threads and zlib inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)
set(CMAKE_MODULE_LINKER_FLAGS_INIT -static)

# GCC cannot keep a 64-bit Windows stack aligned for AVX values (its bug 54412): have the
# assembler turn aligned vector moves into unaligned ones, so a spilled AVX register in the
# AVX split can never fault.
set(CMAKE_CXX_FLAGS_INIT -Wa,-muse-unaligned-vector-move)
