#!/usr/bin/env bash
# Configures the 64-bit Windows cross build with MinGW-w64 in DOSSIER: installs what is missing
# (Debian 12), builds libpng and libjpeg for Windows once, and runs CMake with the MinGW
# toolchain and Debian's own JUCE. Extra arguments go to CMake.
# Usage: outils/windows/configurer.sh DOSSIER [option CMake ...]
set -euo pipefail
cd "$(dirname "$0")/../.."

construction=$1
shift

outils/paquets.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev nsis

# Debian packages no libpng or libjpeg for MinGW: built once from Debian's sources.
outils/windows/dependances.sh "$construction/dependances"

# The build-time tool of Debian's JUCE runs on Linux; its CMake package is found by path,
# since the cross build searches the MinGW tree only.
juce=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$')")
cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR="$juce" \
    -DVORLANE_DEPENDANCES_WINDOWS="$PWD/$construction/dependances/prefixe" \
    "$@"
