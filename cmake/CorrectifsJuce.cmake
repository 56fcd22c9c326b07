# Debian's JUCE with our fixes to it: the modules are copied into the build tree once per
# set of fixes, patched there, and every JUCE target of the build is pointed at the copy.
# Debian's files are never touched and JUCE is never vendored: a fresh build tree always
# starts again from the installed package.
#
# Fixes, in cmake/correctifs/ (each a patch of the modules folder, applied with patch -p1):
#   vst3-canaux-par-reference.patch  The VST3 wrapper copied each bus's channel mapping, a
#                                    std::vector inside, on every process call: one heap
#                                    allocation and one free per block on the host's audio
#                                    thread. It now reads the mapping in place.
#   vst3-sans-thread-local.patch     The wrapper marked the thread applying the host's
#                                    automation with a thread_local flag. A plug-in's
#                                    thread-local storage is allocated on each thread's first
#                                    use of it (MinGW's emulated TLS, which also locks, and ELF
#                                    modules loaded with dlopen): the host's audio thread paid
#                                    a heap call in its first process call. Each instance now
#                                    keeps those threads in a few atomic slots, and a thread
#                                    that finds them all taken marks its parameter instead, so
#                                    none is left out however many there are
#                                    (juce_VST3HostParameterChanges.h, which the patch adds).
#   textes-traduits.patch            The standalone program's window wrote some of its texts
#                                    (the bar saying the input is muted, its button, the
#                                    feedback setting), the device settings the unit of their
#                                    block sizes and ALSA its channel names without TRANS: they
#                                    now go through the translation JUCE's other texts take
#                                    (editeur/TextesJuce.cpp), into French.
#
# The copy is redone when a fix changes, when the installed package's version changes, or when
# a file the fixes touch changes in the installed modules; configuring again after an upgrade
# of the package is enough, and the build configures again by itself when those files or the
# package's own list of files change.

set(VORLANE_CORRECTIFS_JUCE
    "${CMAKE_CURRENT_LIST_DIR}/correctifs/vst3-canaux-par-reference.patch"
    "${CMAKE_CURRENT_LIST_DIR}/correctifs/vst3-sans-thread-local.patch"
    "${CMAKE_CURRENT_LIST_DIR}/correctifs/textes-traduits.patch")

find_program(VORLANE_PATCH patch REQUIRED)
# Debian's packages of the modules, when the system has Debian's package tools.
find_program(VORLANE_DPKG_QUERY dpkg-query)
set(VORLANE_PAQUETS_JUCE juce-modules-source juce-modules-source-data)

# Call right after find_package(JUCE): copies, patches, and redirects the module targets.
function(vorlane_corriger_juce)
    set(origine "${JUCE_MODULES_DIR}")
    set(copie "${CMAKE_BINARY_DIR}/juce/modules")
    set(temoin "${CMAKE_BINARY_DIR}/juce/correctifs.txt")

    # What the copy was made from: the installed modules, their package's version, and the
    # content of every fix and of every installed file it touches. A file the fixes add counts
    # as absent.
    set(empreinte "${origine}")
    set(dependances ${VORLANE_CORRECTIFS_JUCE})
    if(VORLANE_DPKG_QUERY)
        execute_process(COMMAND "${VORLANE_DPKG_QUERY}" -W -f=\${Package}=\${Version}\n ${VORLANE_PAQUETS_JUCE}
                        OUTPUT_VARIABLE versions ERROR_QUIET)
        string(APPEND empreinte "\n${versions}")
        file(GLOB listes "/var/lib/dpkg/info/juce-modules-source*.list")
        list(APPEND dependances ${listes})
    endif()
    foreach(correctif IN LISTS VORLANE_CORRECTIFS_JUCE)
        file(SHA256 "${correctif}" somme)
        string(APPEND empreinte "\n${somme}")
        file(STRINGS "${correctif}" touches REGEX "^\\+\\+\\+ b/")
        foreach(ligne IN LISTS touches)
            string(REGEX REPLACE "^\\+\\+\\+ b/([^\t\r]*).*" "\\1" fichier "${ligne}")
            set(somme "absent")
            if(EXISTS "${origine}/${fichier}")
                file(SHA256 "${origine}/${fichier}" somme)
                list(APPEND dependances "${origine}/${fichier}")
            endif()
            string(APPEND empreinte "\n${fichier} ${somme}")
        endforeach()
    endforeach()
    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${dependances})

    set(actuelle "")
    if(EXISTS "${temoin}")
        file(READ "${temoin}" actuelle)
    endif()

    if(NOT actuelle STREQUAL empreinte OR NOT EXISTS "${copie}")
        message(STATUS "JUCE : copie des modules de ${origine} et correctifs")
        file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/juce")
        file(COPY "${origine}/" DESTINATION "${copie}")
        foreach(correctif IN LISTS VORLANE_CORRECTIFS_JUCE)
            execute_process(COMMAND "${VORLANE_PATCH}" -p1 --forward --batch --quiet -d "${copie}" -i "${correctif}"
                            RESULT_VARIABLE resultat)
            if(NOT resultat EQUAL 0)
                file(REMOVE_RECURSE "${CMAKE_BINARY_DIR}/juce")
                message(FATAL_ERROR "${correctif} ne s'applique pas aux modules JUCE de ${origine}")
            endif()
        endforeach()
        file(WRITE "${temoin}" "${empreinte}")
    endif()

    # Every JUCE target made by find_package names its sources and include folders by the
    # installed path; the copy takes its place.
    get_property(cibles DIRECTORY "${CMAKE_SOURCE_DIR}" PROPERTY BUILDSYSTEM_TARGETS)
    foreach(cible IN LISTS cibles)
        if(NOT cible MATCHES "^juce_")
            continue()
        endif()
        foreach(propriete SOURCES INCLUDE_DIRECTORIES INTERFACE_SOURCES INTERFACE_INCLUDE_DIRECTORIES
                          INTERFACE_JUCE_MODULE_PATH INTERFACE_JUCE_MODULE_SOURCES INTERFACE_JUCE_MODULE_HEADERS)
            get_target_property(valeur ${cible} ${propriete})
            if(valeur)
                string(REPLACE "${origine}" "${copie}" valeur "${valeur}")
                set_property(TARGET ${cible} PROPERTY ${propriete} "${valeur}")
            endif()
        endforeach()
    endforeach()

    set(JUCE_MODULES_DIR "${copie}" CACHE INTERNAL "The path to JUCE modules")
endfunction()
