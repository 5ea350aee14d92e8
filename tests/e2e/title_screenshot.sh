#!/usr/bin/env bash
# F10 on the title screen: the game leaves skarn25.pcx in its working folder,
# a 640 x 480 8-bit picture of the title screen in the game palette.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_need_tool
e2e_start_xvfb
e2e_data_files_except
e2e_start_game
e2e_find_window 20
# The pointer is drawn into the screen, so it rests on the "Play Game"
# button, where the screen differs from the title picture anyway.
e2e_screenshot_title 20 150 95

if ! "$E2E_TOOL" pcx-title "$E2E_WORK/skarn25.pcx" "$E2E_WORK/skarn2.dat"; then
  e2e_root_shot "$E2E_TMP/root.png" && SKARN_E2E_KEEP=1
  e2e_fail "skarn25.pcx is not the title screen"
fi

e2e_repeat_until_exit 20 e2e_hold_key Escape
e2e_expect_status 0
echo "ok: F10 on the title wrote the title screen to skarn25.pcx"
