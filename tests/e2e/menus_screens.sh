#!/usr/bin/env bash
# Every screen of the start-game menu, reached with real mouse clicks at the
# middles of its buttons and left both ways the player can: each screen is
# checked where the game draws it (captions, button edges, pictures), and the
# menu must be back, whole, after each way out.
#
# Usage: menus_screens.sh options | high-scores | credits | previous-menu |
#                         after-a-game
#   options        "Game Options", left by "E x i t" and again by Esc
#   high-scores    "View High Scores" on a table read from the file: Reset
#                  empties it on the screen, Esc and "E x i t" leave, and the
#                  emptied table reaches the file when the program ends
#   credits        "Credits", ended by a key
#   previous-menu  "Previous Menu" and Esc both lead back to the title, and
#                  the title's "Exit" ends the program with status 0
#   after-a-game   a game left with Esc and Y; then Esc still leaves the
#                  menu, and Esc on the title ends the program
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

mode=${1:?options, high-scores, credits, previous-menu or after-a-game}
e2e_need_tool

# A key tapped for a few game polls only: the screens read Esc as held down
# and do not wait for its release, so a longer hold would also leave the
# screen that comes back (the menu itself).
tap_escape() { timeout 5 xdotool keydown Escape sleep 0.015 keyup Escape; }

e2e_start_xvfb
e2e_data_files_except
if [ "$mode" = high-scores ]; then
  # A table the default cannot give: its first row is ours.
  e2e_write_table "$E2E_WORK/skarn25.hsc" "4321 3 Menu Tester"
fi
e2e_start_game
e2e_find_window 20
e2e_title_to_menu

# Without a sound output the game starts with sound and music off.
case $mode in
  options)
    act_until "e2e_click 170 275" options is_options "Sound Off" "Music Off" 200 120
    act_until "e2e_click 320 415" menu is_menu
    act_until "e2e_click 170 275" options is_options "Sound Off" "Music Off" 200 120
    act_until tap_escape menu is_menu
    ;;
  high-scores)
    rows=("4321 3 Menu Tester" "${DEFAULT_ROWS[@]:1}")
    act_until "e2e_click 470 155" high-scores is_high_scores "${rows[@]}"
    act_until "e2e_click 440 435" high-scores is_high_scores "${DEFAULT_ROWS[@]}"
    # The table leaves on Esc without waiting for its release, and so may
    # the menu it returns to, when the key is still down at its first poll.
    POINTER=$TITLE_POINTER act_until tap_escape left-table is_menu_or_title
    is_title "$E2E_TMP/left-table.pcx" >/dev/null && e2e_title_to_menu
    act_until "e2e_click 470 155" high-scores is_high_scores "${DEFAULT_ROWS[@]}"
    act_until "e2e_click 200 435" menu is_menu
    ;;
  credits)
    act_until "e2e_click 320 215" credits is_credits
    # The lines scroll over the picture: two looks a moment apart differ.
    sleep 0.5
    e2e_wait_screen 5 credits2 is_credits
    [ "$("$E2E_TOOL" diff "$E2E_TMP/credits.pcx" "$E2E_TMP/credits2.pcx")" -gt 0 ] ||
      e2e_fail "the credits stand still"
    act_until "timeout 5 xdotool key space" menu is_menu
    ;;
  previous-menu)
    POINTER=$TITLE_POINTER act_until "e2e_click 470 275" title is_title
    act_until "e2e_click 215 102" menu is_menu
    POINTER=$TITLE_POINTER act_until tap_escape title is_title
    ;;
  after-a-game)
    e2e_menu_to_game
    e2e_quit_game question
    POINTER=$TITLE_POINTER act_until tap_escape title is_title
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

# Out through the title: Esc leaves the menu and then the title.
if [ "$mode" = previous-menu ]; then
  e2e_repeat_until_exit 25 e2e_click 435 102
else
  e2e_repeat_until_exit 25 e2e_hold_key Escape
fi
e2e_expect_status 0
if [ "$mode" = high-scores ]; then
  "$E2E_TOOL" hsc-dump "$E2E_WORK/skarn25.hsc" | sed -n 2p | grep -qx '1 0 1 Rock Crusher' ||
    e2e_fail "the reset table did not reach skarn25.hsc"
fi
echo "ok: $mode"
