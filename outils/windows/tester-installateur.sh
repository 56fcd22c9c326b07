#!/usr/bin/env bash
# The Windows installer under wine, in the wine prefix of the cross build DOSSIER, as a user's
# machine would run it: silent install; the bundle in the common VST3 folder; the hosted tests
# loading the bundle from there and processing audio; silent uninstall through the command
# Windows keeps for it; no file and no registry entry left.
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

# 3. The installed bundle loaded by the hosted tests: identity, and audio through it.
VORLANE_VST3="$vst3\\Contents\\x86_64-win\\Vorlane.vst3" "$wine" "$construction/tests/hote/vorlane_tests_hote.exe" \
    --gtest_filter='Hote.IdentityAsTheHostScansIt:Hote.NeutralAudioIsBitIdentical:Hote.MonoEverywhereMakesLeftEqualRightOnceSettled' \
    || echec "le VST3 installé ne passe pas les tests hébergés"
"$wineserver" --wait

# 4. Silent uninstall with the command Windows keeps; the uninstaller copies itself away to
#    delete its own file, so its processes are waited for.
desinstallation=$(valeur QuietUninstallString)
programme=${desinstallation#\"}
programme=${programme%%\"*}
[ "$desinstallation" = "\"$programme\" /S" ] || echec "commande de désinstallation silencieuse inattendue : $desinstallation"
"$wine" "$programme" /S || echec "la désinstallation silencieuse a échoué"
"$wineserver" --wait

# 5. Nothing left: files, folders, registry entry.
for chemin in "$vst3" "$dossier" 'C:\Program Files\Quenmor' "$raccourci"; do
    [ ! -e "$(unix "$chemin")" ] || echec "reste après désinstallation : $chemin"
done
if "$wine" reg query "$cle" > /dev/null 2>&1; then
    echec "l'entrée de désinstallation reste dans le registre"
fi

echo "Installateur Windows : installé, chargé depuis C:\\Program Files\\Common Files\\VST3, désinstallé sans reste."
