# How every target of ours uses Debian's JUCE.

# Linux builds the VST3 we ship plus LV2 and Standalone, which are how we measure and try it
# without a DAW; other systems build the VST3 only.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(VORLANE_FORMATS VST3 LV2 Standalone)
else()
    set(VORLANE_FORMATS VST3)
endif()

get_target_property(VORLANE_MODULES_JUCE juce::juce_core INTERFACE_JUCE_MODULE_PATH)

# JUCE's own module configuration, the same for the plug-in, the host library and all
# their consumers (any difference here would break the one-definition rule between them).
function(vorlane_configurer_juce cible)
    target_compile_definitions(${cible} PUBLIC
        JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
        $<IF:$<CONFIG:Debug>,DEBUG=1;_DEBUG=1,NDEBUG=1;_NDEBUG=1>
        JUCER_ENABLE_GPL_MODE=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_MODAL_LOOPS_PERMITTED=1
        JUCE_STRICT_REFCOUNTEDPOINTER=1)
    # JUCE's headers are not ours: keep their warnings out of our builds.
    target_include_directories(${cible} SYSTEM PUBLIC "${VORLANE_MODULES_JUCE}")
    target_link_libraries(${cible} PRIVATE juce::juce_recommended_config_flags)
endfunction()

# About half the time one of our files takes to compile goes into parsing JUCE's headers. A
# target with many files parses those of the modules it uses once, into a precompiled header:
# these for the plug-in's shared code and what links it, those for the hosting build and what
# links it. Making one costs as much as about eight files: small targets go without.
function(vorlane_entetes_precompilees cible)
    target_precompile_headers(${cible} PRIVATE ${ARGN})
    # Our files have our warnings on top of the target's options, and -Wpedantic changes what
    # the compiler predefines: the precompiled header is made with it too, or it goes unused.
    if(NOT MSVC)
        target_compile_options(${cible} PRIVATE -Wpedantic)
    endif()
endfunction()

set(VORLANE_ENTETES_PLUGIN <juce_audio_utils/juce_audio_utils.h> <juce_gui_extra/juce_gui_extra.h>)
set(VORLANE_ENTETES_HOTE <juce_audio_processors/juce_audio_processors.h>
                         <juce_audio_formats/juce_audio_formats.h> <juce_gui_basics/juce_gui_basics.h>)

# Debian strips the FLAC, Vorbis and Ogg sources bundled with JUCE: link the system ones
# (none on Windows, see there).
if(CMAKE_SYSTEM_NAME STREQUAL "Windows")
    include("${CMAKE_CURRENT_LIST_DIR}/WindowsDebian.cmake")
else()
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VORLANE_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
    add_library(vorlane_codecs_debian INTERFACE)
    target_link_libraries(vorlane_codecs_debian INTERFACE PkgConfig::VORLANE_CODECS)
endif()

# Warnings for our own sources only (JUCE's module sources compiled into the same targets
# keep their own defaults). Results must not depend on the compiler fusing multiplies and
# adds, so contraction is off everywhere we compute.
if(MSVC)
    set(VORLANE_OPTIONS_NOTRES /W4 /fp:precise)
else()
    set(VORLANE_OPTIONS_NOTRES -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                               -Woverloaded-virtual -ffp-contract=off)
endif()

add_library(vorlane_avertissements INTERFACE)
if(NOT MSVC)
    target_compile_options(vorlane_avertissements INTERFACE -ffp-contract=off)
endif()

# Adds our sources to a target with our warnings on.
function(vorlane_sources cible)
    target_sources(${cible} PRIVATE ${ARGN})
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${cible}
        PROPERTIES COMPILE_OPTIONS "${VORLANE_OPTIONS_NOTRES}")
endfunction()
