# The compiler cache, when ccache is installed (outils/paquets.sh installs it), for every build:
# plain, sanitizers, fuzzers and MinGW. Paths inside the source tree are hashed relative to the
# build folder, so that a fresh clone in another folder finds what an earlier build compiled.
# The precompiled headers are cached too: they carry no __DATE__ or __TIME__, and the headers'
# times change with every clone while their content does not.
find_program(VORLANE_CCACHE ccache)
if(VORLANE_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(VORLANE_LANCEUR "${CMAKE_COMMAND}" -E env
        "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}"
        CCACHE_NOHASHDIR=1
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        "${VORLANE_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${VORLANE_LANCEUR})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${VORLANE_LANCEUR})
endif()
