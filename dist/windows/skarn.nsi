; The Windows installer, made by makensis from dist/windows/package.sh, which
; passes VERSION, PUBLISHER, STAGE (the folder the zip is made of), ICON,
; ESTIMATED_SIZE (KB) and OUTFILE.
;
; A per-user install that needs no administrator: the program in
; %LOCALAPPDATA%\Programs\Skarnovellarium, the data files in the player's own
; folder %APPDATA%\Skarnovellarium, which is the shortcut's working folder:
; the game finds its data files there and writes its table, screenshots and
; saved games beside them. The uninstaller removes what was installed and
; leaves the player's files; installing again over an older build replaces
; the program and the data files only.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true
ManifestSupportedOS all

!define APP "Skarnovellarium"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${APP}"
!define PLAYER_DIR "$APPDATA\${APP}"
!define SHORTCUT "$SMPROGRAMS\${APP}.lnk"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1033 "ProductName" "${APP}"
VIAddVersionKey /LANG=1033 "FileDescription" "${APP} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER} (MIT License)"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${STAGE}\skarn.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  SetOutPath "${PLAYER_DIR}"
  File "${STAGE}\skarn2.dat"
  File "${STAGE}\graphics.dat"
  File "${STAGE}\sounds.dat"
  ; The shortcut's "Start in" is the output folder set last: the player's.
  CreateShortCut "${SHORTCUT}" "$INSTDIR\skarn.exe" "" "$INSTDIR\skarn.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\skarn.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${ESTIMATED_SIZE}
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section Uninstall
  SetShellVarContext current
  Delete "${SHORTCUT}"
  ; The data files only: the table (skarn25.hsc), the screenshot
  ; (skarn25.pcx) and saved games stay, and so does the folder with them.
  Delete "${PLAYER_DIR}\skarn2.dat"
  Delete "${PLAYER_DIR}\graphics.dat"
  Delete "${PLAYER_DIR}\sounds.dat"
  RMDir "${PLAYER_DIR}"
  Delete "$INSTDIR\skarn.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
