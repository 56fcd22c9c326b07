#!/usr/bin/env bash
# The Windows installer under wine, in the wine prefix of the cross build DOSSIER, as a user's
# machine would run it: silent install; the bundle in the common VST3 folder; an upgrade while a
# process holds the installed module loaded, which must fail and leave the bundle as it was,
# then the same upgrade once it has let go; the hosted tests loading the bundle from there and
# processing audio; silent uninstall through the command Windows keeps for it; no file and no
# registry entry left.
# Usage: outils/windows/tester-installateur.sh DOSSIER (after outils/tester-windows.sh built it)
set -euo pipefail

construction=$(realpath "$1")
export WINEPREFIX="$construction/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" --kill > /dev/null 2>&1 || true' EXIT

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$construction/CMakeCache.txt")
installateur="$construction/paquets/Vorlane-$version-win64-setup.exe"
cle='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlane'
vst3='C:\Program Files\Common Files\VST3\Vorlane.vst3'
dossier='C:\Program Files\Quenmor\Vorlane'
raccourci='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Vorlane Chef.lnk'

echec() { echo "Installateur Windows : $*" >&2; exit 1; }
# Where a path of drive C: lies in the prefix.
unix() { local chemin=${1#C:}; echo "$WINEPREFIX/drive_c${chemin//\\//}"; }
# A value of the uninstall entry, or nothing when the entry is not there.
valeur() { "$wine" reg query "$cle" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^[[:space:]]*$1[[:space:]]*REG_[A-Z_]*[[:space:]]*//p"; }

[ -f "$installateur" ] || echec "$installateur absent (cible paquet_windows)"

# The process that holds the module, as a host with the plug-in loaded.
compilateur=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$construction"/CMakeFiles/*/CMakeCXXCompiler.cmake | head -n 1)
tenir="$construction/tenir-module.exe"
"$compilateur" -municode -static -O1 -o "$tenir" "$(dirname "$0")/tenir-module.cpp"

# 1. Silent install; the installer's process is waited for, and anything it started.
"$wine" "$installateur" /S || echec "l'installation silencieuse a échoué"
"$wineserver" --wait

# 2. The bundle where hosts look, the leader tool and window with its Start-menu shortcut, and
#    the entry of Add/Remove Programs.
[ -f "$(unix "$vst3\\Contents\\x86_64-win\\Vorlane.vst3")" ] || echec "pas de Vorlane.vst3 dans C:\\Program Files\\Common Files\\VST3"
[ -f "$(unix "$dossier\\vorlane-chef.exe")" ] || echec "pas de vorlane-chef.exe dans $dossier"
[ -f "$(unix "$dossier\\Vorlane Chef.exe")" ] || echec "pas de Vorlane Chef.exe dans $dossier"
[ -f "$(unix "$raccourci")" ] || echec "pas de raccourci Vorlane Chef dans le menu Démarrer"
[ "$(valeur DisplayVersion)" = "$version" ] || echec "entrée de désinstallation absente ou sans la version $version"
[ "$(valeur Publisher)" = "Quenmor" ] || echec "entrée de désinstallation sans éditeur"

# 3. An upgrade while a host holds the module: refused under /S with a non-zero code, before
#    anything is removed; a file only the installed bundle has tells it was not replaced. Once
#    the host lets go, the same upgrade replaces the bundle.
module="$vst3\\Contents\\x86_64-win\\Vorlane.vst3"
echo "ancien" > "$(unix "$vst3\\Contents\\ancien.txt")"
empreinte() { (cd "$(unix "$vst3")" && find . -type f -exec sha256sum {} + | sort); }
avant=$(empreinte)
temoin='C:\vorlane-module-tenu'
rm -f "$(unix "$temoin")"
"$wine" "$tenir" "$module" "$temoin" &
hote=$!
for _ in $(seq 300); do [ -f "$(unix "$temoin")" ] && break; sleep 0.1; done
[ -f "$(unix "$temoin")" ] || echec "le module installé ne se charge pas dans le processus qui le tient"
code=0
"$wine" "$installateur" /S || code=$?
[ "$code" -ne 0 ] || echec "la mise à jour silencieuse a réussi alors qu'un hôte tient le module"
[ "$(empreinte)" = "$avant" ] || echec "la mise à jour refusée a touché au bundle installé"
rm "$(unix "$temoin")"
wait "$hote" || echec "le processus qui tenait le module a échoué"
"$wine" "$installateur" /S || echec "la mise à jour silencieuse a échoué une fois le module libre"
"$wineserver" --wait
[ ! -e "$(unix "$vst3\\Contents\\ancien.txt")" ] || echec "la mise à jour n'a pas remplacé le bundle"
[ -f "$(unix "$module")" ] || echec "pas de module après la mise à jour"
echo "Installateur Windows : mise à jour refusée (code $code) tant qu'un hôte tient le module, faite ensuite."

# 4. The installed bundle loaded by the hosted tests: identity, and audio through it.
VORLANE_VST3="$vst3\\Contents\\x86_64-win\\Vorlane.vst3" "$wine" "$construction/tests/hote/vorlane_tests_hote.exe" \
    --gtest_filter='Hote.IdentityAsTheHostScansIt:Hote.NeutralAudioIsBitIdentical:Hote.MonoEverywhereMakesLeftEqualRightOnceSettled' \
    || echec "le VST3 installé ne passe pas les tests hébergés"
"$wineserver" --wait

# 5. Silent uninstall with the command Windows keeps; the uninstaller copies itself away to
#    delete its own file, so its processes are waited for.
desinstallation=$(valeur QuietUninstallString)
programme=${desinstallation#\"}
programme=${programme%%\"*}
[ "$desinstallation" = "\"$programme\" /S" ] || echec "commande de désinstallation silencieuse inattendue : $desinstallation"
"$wine" "$programme" /S || echec "la désinstallation silencieuse a échoué"
"$wineserver" --wait

# 6. Nothing left: files, folders, registry entry, shortcut.
for chemin in "$vst3" "$dossier" 'C:\Program Files\Quenmor' "$raccourci"; do
    [ ! -e "$(unix "$chemin")" ] || echec "reste après désinstallation : $chemin"
done
if "$wine" reg query "$cle" > /dev/null 2>&1; then
    echec "l'entrée de désinstallation reste dans le registre"
fi

echo "Installateur Windows : installé, chargé depuis C:\\Program Files\\Common Files\\VST3, désinstallé sans reste."
