#!/usr/bin/env bash
# Second command of the README (and of CI): builds and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."

outils/paquets.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure
