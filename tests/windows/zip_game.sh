#!/usr/bin/env bash
# The zip's game, run from its own folder under Wine: its window shows, F10
# on the title writes the title screen as the Linux build does (a 640 x 480
# PCX equal to the title picture), and the close button ends it with status
# 0 and a whole 360-byte skarn25.hsc in that folder.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_need_tool
e2e_start_xvfb
unzip -q "$WIN_ZIP" -d "$E2E_TMP/zip" || e2e_fail "cannot unzip $WIN_ZIP"
# The game's working folder is the zip's folder.
E2E_WORK=$E2E_TMP/zip/Skarnovellarium
folder=$E2E_WORK
[ -f "$folder/skarn.exe" ] || e2e_fail "the zip has no Skarnovellarium/skarn.exe"
# The first program makes the prefix (about 10 s) before the game starts.
win_start_in "$folder" skarn.exe
win_find_window 60

# The title loop takes F10 once it runs; after that one screenshot, the next
# must be written within 5 s (the screen is copied to memory first: read
# straight from DirectDraw's screen under Wine it took minutes). The pointer
# is drawn into the screen, as on Linux: it rests on "Play Game", where the
# screen differs from the title picture anyway.
e2e_screenshot_title 30 150 95
rm -f "$folder/skarn25.pcx"
start=$(e2e_now)
while [ ! -s "$folder/skarn25.pcx" ]; do
  e2e_within "$start" 5 || e2e_fail "no skarn25.pcx within 5 s of holding F10"
  e2e_hold_key F10
done
e2e_log "skarn25.pcx after $(e2e_elapsed "$start" "$(e2e_now)") s"
xt_pause 0.5
"$E2E_TOOL" pcx-title "$folder/skarn25.pcx" "$folder/skarn2.dat" ||
  e2e_fail "skarn25.pcx is not the title screen"

win_close_leaves_table "$folder"
echo "ok: the zip's game showed its window, wrote the title as skarn25.pcx and ended by the close button with its table"
