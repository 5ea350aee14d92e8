#!/usr/bin/env bash
# The window's close button, as a window manager sends it (WM_PROTOCOLS,
# WM_DELETE_WINDOW), on every screen that waits for the player: the program
# ends within 3 s with status 0 and leaves a whole 360-byte skarn25.hsc. A
# name entry that is closed keeps the entry, under the name typed so far. On
# the title, the window carries the class the desktop entry names.
#
# Usage: desktop_close.sh title | menu | options | credits | high-scores |
#        game | pause | quit-question | file-selector | overwrite-alert |
#        name-entry
# The overwrite question is cancelled by the close, not answered: the saved
# game it asked about stays as it was.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

mode=${1:?title, menu, options, credits, high-scores, game, pause, quit-question, file-selector, overwrite-alert or name-entry}
e2e_need_tool

e2e_start_xvfb
e2e_data_files_except
# A last life worth a place in the table: the next rock that touches the
# still ship opens the name box.
e2e_write_saved_game "$E2E_WORK/last-life.svg" 5000 1 1
# Health to spare, for the overwrite question asked about it.
e2e_write_saved_game "$E2E_WORK/sturdy.svg" 0 9999 1
cp "$E2E_WORK/sturdy.svg" "$E2E_TMP/sturdy.orig"
e2e_start_game
e2e_find_window 20

rows=("${DEFAULT_ROWS[@]}")
case $mode in
  title)
    POINTER=$TITLE_POINTER e2e_wait_screen 10 title is_title
    # The class the desktop entry's StartupWMClass names.
    class=$(timeout 5 xprop -id "$E2E_WIN" WM_CLASS)
    [ "$class" = 'WM_CLASS(STRING) = "skarn", "Skarnovellarium"' ] || e2e_fail "the window's class: $class"
    ;;
  menu) e2e_title_to_menu ;;
  options)
    e2e_title_to_menu
    act_until "e2e_click 170 275" options is_options "Sound Off" "Music Off" 200 120
    ;;
  credits)
    e2e_title_to_menu
    act_until "e2e_click 320 215" credits is_credits
    ;;
  high-scores)
    e2e_title_to_menu
    act_until "e2e_click 470 155" table is_high_scores "${rows[@]}"
    ;;
  game | pause | quit-question | file-selector | overwrite-alert)
    e2e_title_to_menu
    e2e_menu_to_game
    case $mode in
      pause) e2e_pause_game paused ;;
      quit-question)
        e2e_press Escape
        e2e_wait_screen 4 question asks_to_quit
        ;;
      file-selector) records_open_selector F5 "Save Game" ;;
      overwrite-alert)
        # Once loaded, its name is the one the selector offers.
        records_load sturdy.svg
        records_open_selector F5 "Save Game" sturdy.svg
        records_choose_file ""
        e2e_wait_screen 10 overwrite is_alert "File Already Exists!" "Overwrite?"
        ;;
    esac
    ;;
  name-entry)
    e2e_title_to_menu
    e2e_menu_to_game
    records_load last-life.svg
    POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 40 name-box is_name_box
    records_type Abc
    e2e_wait_screen 5 typed shows_typed_name Abc
    rows=("5000 1 Abc" "${rows[@]:0:14}")
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

e2e_log "close request on the $mode screen"
"$E2E_TOOL" wm-close "$E2E_WIN" || e2e_fail "cannot send the close request"
sent=$(e2e_now)
e2e_wait_exit 3
e2e_log "closed $(e2e_elapsed "$sent" "$E2E_GAME_END") s after the request"
e2e_expect_status 0
[ "$(e2e_window_count)" = 0 ] || e2e_fail "a window is left after the game ended"
records_expect_table "$E2E_WORK/skarn25.hsc" "${rows[@]}"
cmp "$E2E_TMP/sturdy.orig" "$E2E_WORK/sturdy.svg" || e2e_fail "the close changed the saved game"
echo "ok: the close button on the $mode screen ended the program with status 0 and a whole table"
