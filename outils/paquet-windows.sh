#!/usr/bin/env bash
# Makes the Windows installer and zip from the MinGW cross build in build-windows/:
# build-windows/paquets/Vorlane-<version>-win64-setup.exe and Vorlane-<version>-win64.zip.
# Installs what is missing first (Debian 12). Builds no test.
set -euo pipefail
cd "$(dirname "$0")/.."

outils/windows/configurer.sh build-windows -DVORLANE_TESTS=OFF
cmake --build build-windows -j2 --target paquet_windows
