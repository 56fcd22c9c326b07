#!/usr/bin/env bash
# Cost of one instance per 512-sample block at 48 kHz, noise input, through the LV2 build,
# beside two open multiband width plug-ins, in one run. Prints each run, then the median CPU
# time per block of each plug-in over the runs.
set -euo pipefail
cd "$(dirname "$0")/../.."

outils/paquets.sh calf-plugins lsp-plugins-lv2 lilv-utils liblilv-dev lv2-dev
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target Vorlane_LV2 > /dev/null
cc -O2 -o build/lv2cost outils/lv2cost/lv2cost.c $(pkg-config --cflags --libs lilv-0) -lm

tours=${TOURS:-5}
vorlane=https://quenmor.fr/plugins/vorlane
export LV2_PATH="$PWD/build/Vorlane_artefacts/Release/LV2:/usr/lib/lv2"
commun=(-C -b 512 -n 4000 -r 48000 -s noise)

mesurer() {
    case "$1" in
        vorlane) build/lv2cost "${commun[@]}" -p $vorlane:mono1 100 -p $vorlane:elargir3 50 -p $vorlane:elargir4 60 $vorlane ;;
        lsp)     build/lv2cost "${commun[@]}" -c ife_m 0 -c ofe_m 0 -c ife_s 0 -c ofe_s 0 \
                     -c bg_0s 0.25 -c bg_2s 1.2 -c bg_4s 1.5 -c bg_6s 1.8 http://lsp-plug.in/plugins/lv2/crossover_ms ;;
        calf)    build/lv2cost "${commun[@]}" -c base0 -0.5 -c base1 0.2 -c base2 0.5 -c base3 0.8 \
                     http://calf.sourceforge.net/plugins/MultibandEnhancer ;;
    esac
}

resultats=$(mktemp)
for ((t = 1; t <= tours; t++)); do
    for nom in vorlane lsp calf; do
        ligne=$(mesurer $nom)
        echo "$ligne"
        echo "$nom $(sed -E 's/.* cpu_us=([0-9.]+).*/\1/' <<< "$ligne")" >> "$resultats"
    done
done

echo
echo "| plug-in | CPU per 512-sample block (median of $tours runs) | share of one core at 48 kHz |"
echo "|---|---|---|"
for nom in vorlane lsp calf; do
    grep "^$nom " "$resultats" | awk '{print $2}' | sort -g | awk -v nom=$nom '
        { v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                            printf "| %s | %.1f µs | %.3f %% |\n", nom, m, m / (512 / 48000 * 1e6) * 100 }'
done
rm -f "$resultats"
