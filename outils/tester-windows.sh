#!/usr/bin/env bash
# Builds the 64-bit Windows VST3 with MinGW-w64 in build-windows/ and runs its hosted tests
# under wine: the built plug-in loaded through JUCE's VST3 hosting, as on Windows.
# Installs what is missing first (Debian 12, as root). Leaves build/ alone.
set -euo pipefail
cd "$(dirname "$0")/.."

construction=build-windows

outils/paquets.sh g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 xvfb xauth dpkg-dev

# Debian packages no libpng or libjpeg for MinGW: built once from Debian's sources.
outils/windows/dependances.sh "$construction/dependances"

# The build-time tool of Debian's JUCE runs on Linux; its CMake package is found by path,
# since the cross build searches the MinGW tree only.
juce=$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig\.cmake$')")
lanceur=()
if command -v ccache >/dev/null; then
    lanceur=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$construction" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" \
    -DJUCE_DIR="$juce" \
    -DVORLANE_DEPENDANCES_WINDOWS="$PWD/$construction/dependances/prefixe" \
    "${lanceur[@]}"
cmake --build "$construction" -j2 --target Vorlane_VST3 vorlane_tests_hote

# The wine prefix the tests run in (cmake/mingw-w64-x86_64.cmake), made before them so that
# none pays for it. Wine64 alone cannot set up the 32-bit half of a prefix and says so: the
# log keeps that out of sight unless the set-up fails.
export WINEPREFIX="$PWD/$construction/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "Préparation du préfixe wine $WINEPREFIX"
    /usr/lib/wine/wine64 wineboot --init > "$construction/wineboot.log" 2>&1 \
        || { cat "$construction/wineboot.log"; exit 1; }
    /usr/lib/wine/wineserver64 --wait
fi

# Wine with no X display has crashed deleting a plug-in's editor window: the tests get one.
xvfb-run -a ctest --test-dir "$construction" --output-on-failure -j2
/usr/lib/wine/wineserver64 --wait
