#!/usr/bin/env bash
# Runs the tests built with sanitizers, each in its own build folder: the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the tests that run several threads
# (auto-adjust, network member and leader, the meters and Auto a leader asks for, editor with
# audio running, the busy session at one rate) under ThreadSanitizer.
# Any report fails the test that caused it.
set -euo pipefail
cd "$(dirname "$0")/.."

outils/paquets.sh --essais

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_SANITISEURS=address,undefined
cmake --build build-asan --target vorlane_tests vorlane_tests_hote
ctest --test-dir build-asan --output-on-failure

cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLANE_SANITISEURS=thread
cmake --build build-tsan --target vorlane_tests
# The busy session at one rate, every block size: races hang on how the threads meet, which the
# block size changes and the rate does not; at every rate it took ten minutes here.
ctest --test-dir build-tsan --output-on-failure \
      -R '^(Auto|AutoDuChef|Membre|Mesurer|Compatibilite|Chef|OutilChef|Editeur|BoutonAuto)\.|^Tailles/SessionDaw\..*_44100Hz( |$)'
