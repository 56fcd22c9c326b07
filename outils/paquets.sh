#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named on the command
# line, only those that are missing.
set -euo pipefail

paquets=(g++ cmake ninja-build pkg-config patch juce-modules-source libgtest-dev libbenchmark-dev fonts-dejavu-core libxtst-dev xvfb xauth "$@")

manquants=()
for p in "${paquets[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done

if [ ${#manquants[@]} -gt 0 ]; then
    echo "Installation des paquets Debian manquants : ${manquants[*]}"
    if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${manquants[@]}"
fi
