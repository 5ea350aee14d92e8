#!/usr/bin/env bash
# The installer under Wine: /S installs without a question and exits 0, with
# skarn.exe in %LOCALAPPDATA%\Programs\Skarnovellarium, the data files in
# the player's folder %APPDATA%\Skarnovellarium, a Start-menu shortcut and an
# uninstall entry; the game started through the shortcut runs in the
# player's folder and the close button leaves its table there, never beside
# skarn.exe, and installing again keeps it; the silent uninstaller removes
# the program, the shortcut and the entry and leaves the table.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_need_tool
e2e_start_xvfb
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Skarnovellarium'
win "$WIN_SETUP" /S || e2e_fail "the installer's status: $?"
user=$(win_user_dir)
program=$user/AppData/Local/Programs/Skarnovellarium
player=$user/AppData/Roaming/Skarnovellarium
shortcut=$user/AppData/Roaming/Microsoft/Windows/Start\ Menu/Programs/Skarnovellarium.lnk
for f in "$program/skarn.exe" "$program/uninstall.exe" "$program/README.txt" "$program/LICENSE.txt" \
  "$player/skarn2.dat" "$player/graphics.dat" "$player/sounds.dat" "$shortcut"; do
  [ -f "$f" ] || e2e_fail "not installed: $f"
done
entry=$(win reg query "$key" | tr -d '\r')
for value in DisplayName DisplayVersion Publisher DisplayIcon EstimatedSize UninstallString QuietUninstallString; do
  grep -q "^ *$value " <<<"$entry" || e2e_fail "the uninstall entry has no $value: $entry"
done
grep -q 'QuietUninstallString *REG_SZ *"C:\\users\\.*\\uninstall.exe" /S$' <<<"$entry" ||
  e2e_fail "the quiet uninstall string: $entry"

# Through the shortcut, as the Start menu starts it: `start` hands the link
# to the shell and returns, so the game is known by its window alone, and
# its end by the window gone and the table written.
win start "$(win winepath -w "$shortcut" | tr -d '\r')" || e2e_fail "start of the shortcut: status $?"
E2E_GAME_START=$(e2e_now)
win_find_window 30
"$E2E_TOOL" wm-close "$E2E_WIN" || e2e_fail "cannot send the close request"
for ((i = 1; i <= 100; i++)); do
  [ "$(stat -c %s "$player/skarn25.hsc" 2>/dev/null)" = 360 ] &&
    ! timeout 5 xdotool search --onlyvisible --name "^$E2E_WINDOW_NAME\$" >/dev/null 2>&1 && break
  sleep 0.1
done
[ "$(stat -c %s "$player/skarn25.hsc" 2>/dev/null)" = 360 ] ||
  e2e_fail "no 360-byte skarn25.hsc in the player's folder after the close"
[ ! -e "$program/skarn25.hsc" ] || e2e_fail "the table was written beside skarn.exe"

# Installed again over it (as a newer build would be): the table stays as it was.
cp "$player/skarn25.hsc" "$E2E_TMP/table"
win "$WIN_SETUP" /S || e2e_fail "the installer's status over an install: $?"
cmp -s "$E2E_TMP/table" "$player/skarn25.hsc" || e2e_fail "installing again changed the table"

# The uninstaller runs a copy of itself and returns at once: wait for it.
win "$program/uninstall.exe" /S || e2e_fail "the uninstaller's status: $?"
for ((i = 1; i <= 100; i++)); do
  [ -e "$program" ] || [ -e "$shortcut" ] || break
  sleep 0.1
done
[ ! -e "$program" ] || e2e_fail "the uninstaller left $program: $(ls "$program")"
[ ! -e "$shortcut" ] || e2e_fail "the uninstaller left the shortcut"
! win reg query "$key" >/dev/null 2>&1 || e2e_fail "the uninstaller left the uninstall entry"
[ "$(stat -c %s "$player/skarn25.hsc" 2>/dev/null)" = 360 ] || e2e_fail "the uninstaller took the table"
for f in skarn2.dat graphics.dat sounds.dat; do
  [ ! -e "$player/$f" ] || e2e_fail "the uninstaller left $f"
done
echo "ok: installed silently, played through the shortcut in the player's folder, uninstalled leaving the table"
