; The Windows installer of Vorlane: the VST3 bundle into the common VST3 folder, where every host
; looks, the leader tool into Program Files, and an uninstaller registered with Windows. Silent
; with /S, both ways. Made by the target paquet_windows of the MinGW build, which defines VERSION,
; BUNDLE (the built Vorlane.vst3 folder), CHEF, CHEF_FENETRE, LICENCE and SORTIE.

Unicode true
Target amd64-unicode

!include "MUI2.nsh"

!define CLE_DESINSTALLATION "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlane"
!define DOSSIER_VST3 "$COMMONFILES64\VST3"
!define DOSSIER_EDITEUR "$PROGRAMFILES64\Quenmor"
!define MODULE "${DOSSIER_VST3}\Vorlane.vst3\Contents\x86_64-win\Vorlane.vst3"

Name "Vorlane ${VERSION}"
OutFile "${SORTIE}"
InstallDir "${DOSSIER_EDITEUR}\Vorlane"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1036 "ProductName" "Vorlane"
VIAddVersionKey /LANG=1036 "CompanyName" "Quenmor"
VIAddVersionKey /LANG=1036 "FileDescription" "Installation de Vorlane"
VIAddVersionKey /LANG=1036 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1036 "LegalCopyright" "Quenmor, GPL-3.0-or-later"

!insertmacro MUI_PAGE_LICENSE "${LICENCE}"
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "French"

; A host that has the plug-in loaded holds its module: it could be neither removed nor
; replaced, and an upgrade would leave half a bundle. Checked before anything is removed, by
; opening the module for writing, which Windows refuses while a process has it loaded or open.
; /S answers the question with Cancel: the setup then exits with code 2, the bundle as it was.
Function verifierRemplacable
    retour:
        IfFileExists "${MODULE}" 0 libre
        ClearErrors
        FileOpen $0 "${MODULE}" a
        IfErrors occupe
        FileClose $0
        Goto libre
    occupe:
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Fermez le logiciel audio qui utilise Vorlane, puis réessayez." \
            /SD IDCANCEL IDRETRY retour
        SetErrorLevel 2
        Quit
    libre:
FunctionEnd

Section
    SetRegView 64

    Call verifierRemplacable

    ; A bundle left by another version would mix its files with these.
    RMDir /r "${DOSSIER_VST3}\Vorlane.vst3"
    SetOutPath "${DOSSIER_VST3}\Vorlane.vst3"
    File /r "${BUNDLE}/*"

    SetOutPath "$INSTDIR"
    File "${CHEF}"
    WriteUninstaller "$INSTDIR\desinstaller.exe"

    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayName" "Vorlane"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "Publisher" "Quenmor"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "URLInfoAbout" "https://quenmor.fr"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "UninstallString" '"$INSTDIR\desinstaller.exe"'
    WriteRegStr HKLM "${CLE_DESINSTALLATION}" "QuietUninstallString" '"$INSTDIR\desinstaller.exe" /S'
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoModify" 1
    WriteRegDWORD HKLM "${CLE_DESINSTALLATION}" "NoRepair" 1
SectionEnd

; Vorlane Chef, the leader's window, with its Start-menu shortcut for every user.
Section
    SetOutPath "$INSTDIR"
    File "${CHEF_FENETRE}"
    SetShellVarContext all
    CreateShortcut "$SMPROGRAMS\Vorlane Chef.lnk" "$INSTDIR\Vorlane Chef.exe"
SectionEnd

Section "un.VorlaneChef"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Vorlane Chef.lnk"
    Delete "$INSTDIR\Vorlane Chef.exe"
SectionEnd

Section "Uninstall"
    SetRegView 64

    RMDir /r "${DOSSIER_VST3}\Vorlane.vst3"
    Delete "$INSTDIR\vorlane-chef.exe"
    Delete "$INSTDIR\desinstaller.exe"
    RMDir "$INSTDIR"
    ; Other programs of the same maker may live there: removed only when empty.
    RMDir "${DOSSIER_EDITEUR}"

    DeleteRegKey HKLM "${CLE_DESINSTALLATION}"
SectionEnd
