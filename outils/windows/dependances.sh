#!/usr/bin/env bash
# Builds the image libraries JUCE decodes with (libpng, libjpeg) for 64-bit Windows, from
# Debian's own source packages, as static libraries installed in DOSSIER/prefixe.
# Debian's JUCE uses the system's copies instead of its bundled ones, and Debian ships none
# for MinGW. Does nothing when the prefix already holds both.
# Usage: outils/windows/dependances.sh DOSSIER
set -euo pipefail

racine=$(cd "$(dirname "$0")/../.." && pwd)
dossier=$(realpath -m "$1")
prefixe="$dossier/prefixe"
chaine="$racine/cmake/mingw-w64-x86_64.cmake"

if [ -f "$prefixe/lib/libpng16.a" ] && [ -f "$prefixe/lib/libjpeg.a" ] && [ -f "$prefixe/include/jpegint.h" ]; then
    exit 0
fi

# apt-get source needs source entries; the machine's may list binary packages only, in the
# deb822 file of Debian 12 or in an older sources.list. /etc/apt belongs to root.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "Ajout des sources Debian (deb-src) pour apt-get source"
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            | "${sudo[@]}" tee /etc/apt/sources.list.d/vorlane-deb-src.sources > /dev/null
    elif grep -qsE '^deb[[:space:]]' /etc/apt/sources.list; then
        sed -n 's/^deb\([[:space:]]\)/deb-src\1/p' /etc/apt/sources.list \
            | "${sudo[@]}" tee /etc/apt/sources.list.d/vorlane-deb-src.list > /dev/null
    else
        echo "Aucune source Debian trouvée dans /etc/apt : ajouter une entrée deb-src, puis relancer" >&2
        exit 1
    fi
    "${sudo[@]}" apt-get update -q
fi

rm -rf "$dossier/sources" "$dossier/construction"
mkdir -p "$dossier/sources" "$prefixe"
cd "$dossier/sources"
# The release's own version when an update's sources are not on the mirror.
. /etc/os-release
for paquet in libpng1.6 libjpeg-turbo; do
    if ! apt-get source -q -o APT::Sandbox::User=root "$paquet" > "$dossier/apt-source.log" 2>&1; then
        echo "Sources de la mise à jour de $paquet introuvables : version de $VERSION_CODENAME"
        apt-get source -q -o APT::Sandbox::User=root "$paquet/$VERSION_CODENAME"
    fi
done

configurer() {
    cmake -S "$1" -B "$dossier/construction/$(basename "$1")" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$chaine" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefixe" -Wno-dev "${@:2}"
}

installer() {
    cmake --build "$dossier/construction/$(basename "$1")" -j2
    cmake --install "$dossier/construction/$(basename "$1")"
}

png=$(ls -d "$dossier"/sources/libpng1.6-*/)
configurer "$png" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
installer "$png"

# Windows headers make "boolean" an unsigned char; JUCE reads it from the library's own
# namespace, so the library's configuration must declare it even after those headers.
jpeg=$(ls -d "$dossier"/sources/libjpeg-turbo-*/)
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$jpeg/win/jconfig.h.in"
grep -q '^typedef unsigned char boolean;' "$jpeg/win/jconfig.h.in"
configurer "$jpeg" -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
installer "$jpeg"
# JUCE's decoder reaches into the library's internal declarations.
cp "$jpeg/jpegint.h" "$prefixe/include/"
