#!/usr/bin/env bash
# A game over with a qualifying score, from the last life to the file, and
# the name read back by the next run of the program.
#
# F6 loads a saved game of 5000 points and health 1 through the file
# selector, so the next rock that touches the still ship ends the game,
# whenever it comes; the name box opens over the game's last frame, whose
# status line shows the health gone. A word typed during the game is left
# out of the name. The table on disk already holds a 5000: the new entry
# goes below it, at rank 4, and the old rank 15 drops out. The name is typed
# key by key, with a mistake taken back by Backspace, and ended by Enter;
# the table shows it, "E x i t", "Previous Menu" and the title's "Exit" end
# the program with status 0, and skarn25.hsc holds the entry at rank 4. A
# second run in the same folder shows the same table and, left with Esc,
# writes the file back byte for byte.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

e2e_need_tool

before=("20000 3 Top Gun" "9000 1 Second" "5000 1 Tie Five" "4000 1 Four")
for s in 3500 3000 2500 2000 1500 1000 900 800 700 600; do before+=("$s 1 Pilot $s"); done
before+=("100 1 Last One")
after=("${before[@]:0:3}" "5000 1 Abcd" "${before[@]:3:11}")

e2e_start_xvfb
e2e_data_files_except
printf '%s\n' "${before[@]}" | records_write_table "$E2E_WORK/skarn25.hsc"
e2e_write_saved_game "$E2E_WORK/last-life.svg" 5000 1 1

e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_menu_to_game
records_load last-life.svg

# Keys typed in the game do not reach the name. They are typed while the
# game is paused, so the game cannot end before they are all in.
records_press p
e2e_wait_screen 5 paused is_paused
records_type Soon
records_press c 0.2
records_wait_playing

# Ticks run only while the game is on the screen: the rocks are the same
# every run, and one reaches the ship's middle within about ten seconds.
POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 40 name-box is_name_box
e2e_expect_health_gone name-box
# Nothing typed in the game shows in the field (and the name typed next
# must stand at its left end, below).
shows_typed_name "$E2E_TMP/name-box.pcx" S >/dev/null && e2e_fail "a key typed in the game reached the name box"

records_type Abcx
e2e_wait_screen 5 typed shows_typed_name Abcx
records_press BackSpace 0.3
e2e_wait_screen 5 taken-back shows_typed_name Abc
shows_typed_name "$E2E_TMP/taken-back.pcx" Abcx >/dev/null && e2e_fail "Backspace left the x on the screen"
records_type d
e2e_wait_screen 5 corrected shows_typed_name Abcd
records_press Return 0.3

e2e_wait_screen 10 table is_high_scores "${after[@]}"
e2e_click 200 435
e2e_wait_screen 10 menu is_menu
e2e_menu_to_exit

records_expect_table "$E2E_WORK/skarn25.hsc" "${after[@]}"
cp "$E2E_WORK/skarn25.hsc" "$E2E_TMP/first-run.hsc"
records_expect_files skarn25.hsc last-life.svg

# The next run reads the file at start-up and shows the entry where it was.
e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_click 470 155
e2e_wait_screen 10 table-again is_high_scores "${after[@]}"
e2e_click 200 435
e2e_wait_screen 10 menu-again is_menu
e2e_click 470 275
POINTER=$TITLE_POINTER e2e_wait_screen 10 title is_title
# No game in this run: Esc on the title ends the program.
e2e_repeat_until_exit 20 e2e_hold_key Escape
e2e_expect_status 0
cmp "$E2E_TMP/first-run.hsc" "$E2E_WORK/skarn25.hsc" || e2e_fail "the second run changed skarn25.hsc"
echo "ok: \"Abcd\" entered the table at rank 4, reached skarn25.hsc and survived a restart"
