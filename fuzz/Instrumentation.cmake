# A fuzz build instruments every target it compiles, JUCE included, for coverage-guided
# fuzzing with AddressSanitizer and UndefinedBehaviorSanitizer. The fuzz executables alone
# link libFuzzer; they stop at the first undefined behaviour (see fuzz/Banc.cpp).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORLANE_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++-14)")
endif()

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g1)
add_link_options(-fsanitize=address,undefined)
