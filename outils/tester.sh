#!/usr/bin/env bash
# Second command of the README (and of CI): builds and runs the whole test suite, then the
# Debian package installed and removed, the same suite under sanitizers, the fuzzers for a
# minute, and the Windows module and installer under wine. Each step is a command of its own,
# documented in the README.
set -euo pipefail
cd "$(dirname "$0")/.."

outils/paquets.sh --essais
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORLANE_TESTS=ON
cmake --build build
# The hosted tests open the plug-in's window: they get an X display of their own.
xvfb-run -a ctest --test-dir build --output-on-failure

outils/tester-paquet-debian.sh
outils/tester-sanitiseurs.sh
outils/fuzz.sh
outils/tester-windows.sh
