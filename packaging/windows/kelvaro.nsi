; The Kelvaro installer for Windows, made by scripts/windows/package.sh with
; Debian's makensis:
;   makensis -DVERSION=5.2.0 -DLISTS=<folder of the two file lists>
;            -DICON=kelvaro.ico -DSIZE_KB=<installed size> -DOUTFILE=<installer.exe> kelvaro.nsi
; The program folder is the portable zip's; package.sh writes the file lists
; from it: install-files.nsh (File commands) and uninstall-files.nsh (Delete
; and RMDir commands), so that the uninstaller removes exactly what was
; installed and leaves anything else in the folder alone.
;
; It installs for the current user (no administrator needed, into
; %LOCALAPPDATA%\Programs\Kelvaro) or, for an administrator who chooses so, for
; every user (into Program Files). /CurrentUser or /AllUsers with /S install
; silently.
;
; Explorer's context menu of *.asc files, and of the instrument's own Leica
; GSI files (*.gsi), gets three entries, under SystemFileAssociations\.asc and
; \.gsi, which add verbs to the extension whatever program owns the type
; (other programs use .asc for other data): open in
; the window, and convert to tables or to workbooks, every selected file in
; one run with one message at the end (kelvaro.exe --convert). "Send to" gets
; the table conversion too. makensis reads this file as UTF-8 (package.sh
; passes -INPUTCHARSET UTF8) for the Russian texts.

; A 64-bit installer, like the programs it installs: it writes the 64-bit
; registry view and Program Files, and Wine without its 32-bit part runs it.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Kelvaro"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro"
!define ASSOCIATIONS "Software\Classes\SystemFileAssociations"
!define ASC_VERBS "${ASSOCIATIONS}\.asc\shell"
!define GSI_VERBS "${ASSOCIATIONS}\.gsi\shell"
!define SEND_TO_LINK "$SENDTO\Kelvaro (таблица csv).lnk"

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
!define MULTIUSER_USE_PROGRAMFILES64
; A later installer and the uninstaller find the earlier mode and folder here.
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "UninstallString"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=0 "LegalCopyright" "Kelvaro developers, GNU GPL version 3 or later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\kelvaro.exe"

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one used where the system's is neither.
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

; AddVerb VERBS NAME TEXT MODEL ARGUMENTS: a verb under VERBS (the shell key
; of *.asc or *.gsi files) that runs kelvaro.exe with ARGUMENTS ("%1" the
; file) for the selection MODEL allows: Single, one file; Player, any number
; (each in a process of its own, which --convert gathers into one run).
!macro AddVerb VERBS NAME TEXT MODEL ARGUMENTS
  WriteRegStr SHCTX "${VERBS}\${NAME}" "" "${TEXT}"
  WriteRegStr SHCTX "${VERBS}\${NAME}" "Icon" "$INSTDIR\kelvaro.exe,0"
  WriteRegStr SHCTX "${VERBS}\${NAME}" "MultiSelectModel" "${MODEL}"
  WriteRegStr SHCTX "${VERBS}\${NAME}\command" "" '"$INSTDIR\kelvaro.exe" ${ARGUMENTS}'
!macroend

; DeleteIfEmpty KEY: removes KEY only when nothing of another program is in it.
!macro DeleteIfEmpty KEY
  DeleteRegKey /ifempty /ifnovalues SHCTX "${KEY}"
!macroend

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Kelvaro"
  !include "${LISTS}\install-files.nsh"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\Kelvaro.lnk" "$INSTDIR\kelvaro.exe" "" "$INSTDIR\kelvaro.exe" 0

  !insertmacro AddVerb "${ASC_VERBS}" "Kelvaro.Open" "Открыть в Kelvaro" "Single" '"%1"'
  !insertmacro AddVerb "${ASC_VERBS}" "Kelvaro.Table" "Преобразовать в таблицу *.asc.csv" "Player" '--convert "%1"'
  !insertmacro AddVerb "${ASC_VERBS}" "Kelvaro.Workbook" "Преобразовать в книгу Excel *.asc.xlsx" "Player" '--convert --xlsx "%1"'
  !insertmacro AddVerb "${GSI_VERBS}" "Kelvaro.Open" "Открыть в Kelvaro" "Single" '"%1"'
  !insertmacro AddVerb "${GSI_VERBS}" "Kelvaro.Table" "Преобразовать в таблицу *.gsi.csv" "Player" '--convert "%1"'
  !insertmacro AddVerb "${GSI_VERBS}" "Kelvaro.Workbook" "Преобразовать в книгу Excel *.gsi.xlsx" "Player" '--convert --xlsx "%1"'
  ; "Send to" hands every selected file to one process. $SENDTO is the
  ; installing user's, in either mode: Windows keeps no common one.
  CreateShortCut "${SEND_TO_LINK}" "$INSTDIR\kelvaro.exe" "--convert" "$INSTDIR\kelvaro.exe" 0

  ; SHCTX is HKLM for every user, HKCU for the current one (MultiUser sets it).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kelvaro.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "Kelvaro developers"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Kelvaro.lnk"
  Delete "${SEND_TO_LINK}"
  DeleteRegKey SHCTX "${ASC_VERBS}\Kelvaro.Open"
  DeleteRegKey SHCTX "${ASC_VERBS}\Kelvaro.Table"
  DeleteRegKey SHCTX "${ASC_VERBS}\Kelvaro.Workbook"
  !insertmacro DeleteIfEmpty "${ASC_VERBS}"
  !insertmacro DeleteIfEmpty "${ASSOCIATIONS}\.asc"
  DeleteRegKey SHCTX "${GSI_VERBS}\Kelvaro.Open"
  DeleteRegKey SHCTX "${GSI_VERBS}\Kelvaro.Table"
  DeleteRegKey SHCTX "${GSI_VERBS}\Kelvaro.Workbook"
  !insertmacro DeleteIfEmpty "${GSI_VERBS}"
  !insertmacro DeleteIfEmpty "${ASSOCIATIONS}\.gsi"
  !insertmacro DeleteIfEmpty "${ASSOCIATIONS}"
  !include "${LISTS}\uninstall-files.nsh"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a file the user put there stays, and so does its folder.
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
