# Codecs of the Windows build made from Debian's JUCE with MinGW-w64 (outils/tester-windows.sh).
# Debian's JUCE leaves out the image and audio codecs its sources bundle; JUCE's own sources,
# which the Visual Studio build uses, need none of this.

set(VORLANE_DEPENDANCES_WINDOWS "" CACHE PATH
    "Prefix holding libpng and libjpeg built for Windows by outils/windows/dependances.sh")

add_library(vorlane_codecs_debian INTERFACE)

if(VORLANE_DEPENDANCES_WINDOWS)
    # The editor decodes its JPEG background; libpng and JUCE's zip streams need zlib. Static
    # libraries, so the plug-in stays one DLL and carries one zlib.
    target_include_directories(vorlane_codecs_debian SYSTEM INTERFACE "${VORLANE_DEPENDANCES_WINDOWS}/include")
    target_link_libraries(vorlane_codecs_debian INTERFACE
        "${VORLANE_DEPENDANCES_WINDOWS}/lib/libpng16.a"
        "${VORLANE_DEPENDANCES_WINDOWS}/lib/libjpeg.a"
        z)
    # Neither the plug-in nor its Windows tests read or write FLAC or Ogg Vorbis.
    target_compile_definitions(vorlane_codecs_debian INTERFACE JUCE_USE_FLAC=0 JUCE_USE_OGGVORBIS=0)
endif()
