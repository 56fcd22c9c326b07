# JUCE compiled with VST3 hosting on, once, for the tools and tests that load the built
# plug-in as a DAW would. The plug-in itself never carries hosting code.
add_library(vorlane_hote STATIC)
vorlane_configurer_juce(vorlane_hote)
target_compile_definitions(vorlane_hote PUBLIC
    JUCE_PLUGINHOST_VST3=1
    JUCE_PLUGINHOST_LADSPA=0
    JUCE_PLUGINHOST_LV2=0
    JUCE_STANDALONE_APPLICATION=1)
target_link_libraries(vorlane_hote
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
        vorlane_codecs_debian
    PUBLIC
        vorlane_avertissements)
# Consumers need to know which modules the library holds.
target_compile_definitions(vorlane_hote PUBLIC
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_data_structures=1
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_formats=1
    JUCE_MODULE_AVAILABLE_juce_audio_processors=1)
# Debian's JUCE decodes images with the system's libpng and libjpeg.
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(vorlane_hote PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()
