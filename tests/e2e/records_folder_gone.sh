#!/usr/bin/env bash
# The working folder is deleted under a running game. F5 then says "Error
# Saving File" and F6 "Error Opening File!" before any selector opens,
# rather than offering some other folder (the selector would start at /),
# play goes on, and the program still ends with status 0 having written
# nothing anywhere.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

e2e_need_tool
# The screens are read against the generated files, which stay.
E2E_DAT=$E2E_DATA_DIR/skarn2.dat
E2E_GFX=$E2E_DATA_DIR/graphics.dat
e2e_start_xvfb
e2e_data_files_except
[ ! -e /untitled.svg ] || e2e_fail "/untitled.svg is there before the test"

e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_menu_to_game
rm -rf "$E2E_WORK"

records_press F5
e2e_wait_screen 10 save-refused is_alert "Error Saving File"
! shows_gui_text "$E2E_TMP/save-refused.pcx" "Save Game" >/dev/null || e2e_fail "a selector opened"
records_press Return
records_wait_playing

records_press F6
e2e_wait_screen 10 load-refused is_alert "Error Opening File!"
records_press Return
records_wait_playing

e2e_quit_game quit
e2e_menu_to_exit
[ ! -e /untitled.svg ] || e2e_fail "a save landed in /"
echo "ok: with the working folder gone, F5 and F6 reported their failure and nothing was written"
