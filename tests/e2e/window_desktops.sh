#!/usr/bin/env bash
# The window under a real window manager and under a Wayland compositor's X
# server, as players' desktops run the game: it opens at the size that fits
# (frame included), F11 or Alt+Enter make it the manager's fullscreen and
# back, losing the focus pauses a game, and the close button ends it with
# status 0.
#
#   window_desktops.sh openbox  openbox on a 1920x1080 X server
#   window_desktops.sh weston   weston (headless, 1920x1080) with Xwayland;
#                               it has no seat, so keys, clicks and the focus
#                               are sent to the window as events
#   window_desktops.sh leftovers what a manager left on the root of a
#                               1920x1080 X server (the root its own check
#                               window, desktop 2 of a one-desktop work area
#                               list): the window opens 1280x960 and plays
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

mode=${1:?openbox or weston}
e2e_need_tool

case $mode in
  openbox)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    start_openbox
    e2e_data_files_except
    e2e_start_game
    e2e_find_window 20
    # 1080 less the title bar and the bottom grip still holds 2x.
    wait_window_size 1280x960 10
    read -r left right top bottom < <(timeout 5 xprop -id "$E2E_WIN" _NET_FRAME_EXTENTS |
      sed -n 's/.*= *//p' | tr -d ',')
    IFS=, read -r x y <<<"$(window_place)"
    [ "$((x - left))" -ge 0 ] && [ "$((y - top))" -ge 0 ] &&
      [ "$((x + 1280 + right))" -le 1920 ] && [ "$((y + 960 + bottom))" -le 1080 ] ||
      e2e_fail "the window and its frame ($left $right $top $bottom) at $x,$y stick out of the screen"
    placed=$x,$y
    picture_at 2 0 0
    e2e_title_to_menu
    for key in alt+Return F11; do
      window_key "$key"
      wait_window_size 1920x1080
      wm_fullscreen || e2e_fail "$key did not make the window openbox's fullscreen"
      [ "$(window_place)" = 0,0 ] || e2e_fail "the fullscreen window is at $(window_place)"
      picture_at 2 320 60
      e2e_wait_screen 5 full is_menu
      window_key "$key"
      wait_window_size 1280x960
      wm_fullscreen && e2e_fail "$key again left the window fullscreen"
      [ "$(window_place)" = "$placed" ] || e2e_fail "back from fullscreen at $(window_place), not $placed"
      picture_at 2 0 0
      e2e_wait_screen 5 back is_menu
    done
    # Another window takes the focus during a game: it pauses.
    e2e_menu_to_game
    e2e_open_other_window 200x60+10+10
    other=$E2E_OTHER_WIN
    timeout 5 xdotool windowactivate --sync "$other" || e2e_fail "openbox did not activate the other window"
    e2e_wait_screen 5 away is_paused
    timeout 5 xdotool windowactivate --sync "$E2E_WIN" || e2e_fail "openbox did not activate the game"
    e2e_resume_game
    "$E2E_TOOL" wm-close "$E2E_WIN"
    e2e_wait_exit 10
    e2e_expect_status 0
    echo "ok: under openbox the window opened 1280x960 inside the screen with its frame; fullscreen in and out; the focus paused; closed with status 0"
    ;;

  weston)
    # No pointer to move (moving it makes this X server end): the clicks
    # below carry their place, and the captures leave the pointer be.
    e2e_move() { :; }
    start_weston
    e2e_data_files_except
    e2e_start_game
    E2E_WIN=$(xt_wait_window "$E2E_WINDOW_NAME" 20 "$E2E_GAME_PID") || e2e_fail "no game window under weston"
    wait_window_size 1280x960 10
    picture_at 2 0 0
    send() { "$E2E_TOOL" x-send "$E2E_WIN" "$@" || e2e_fail "cannot send $* to the window"; }
    # The title as F10 writes it: the window must show that picture.
    rm -f "$E2E_WORK/skarn25.pcx"
    for _ in $(seq 1 20); do
      send F10@300
      [ -s "$E2E_WORK/skarn25.pcx" ] && break
      sleep 0.2
    done
    [ -s "$E2E_WORK/skarn25.pcx" ] || e2e_fail "F10 wrote no screenshot under weston"
    cp "$E2E_WORK/skarn25.pcx" "$E2E_TMP/f10.pcx"
    as_f10() { [ "$("$E2E_TOOL" diff "$1" "$E2E_TMP/f10.pcx")" = 0 ]; }
    # Weston places a window when it first shows (at 640x480, before it
    # grows) and moves none afterwards, and the X positions of its windows
    # need not match what it shows: the window is captured from its own
    # pixmap, not from the screen.
    E2E_CAPTURE=composite
    e2e_wait_screen 5 title as_f10
    send F11
    wait_window_size 1920x1080
    wm_fullscreen || e2e_fail "F11 did not make the window weston's fullscreen"
    picture_at 2 320 60
    e2e_wait_screen 5 full as_f10
    # Into a game by clicks, at the window points that show the buttons.
    for _ in 1 2 3 4 5; do
      send "click:$(e2e_window_point 215 102 | tr ' ' ,)"
      e2e_poll_screen 5 menu is_menu && break
    done
    e2e_wait_screen 1 menu is_menu
    send "click:$(e2e_window_point 170 155 | tr ' ' ,)"
    e2e_wait_screen 10 game is_game
    send focus-out
    e2e_wait_screen 5 away is_paused
    send focus-in
    # C ends the pause if it is still down when the pause looks: tried again
    # while the game is slow to see it.
    plays_on() { is_game "$1" && ! is_paused "$1" >/dev/null; }
    for _ in 1 2 3; do
      send c@300
      e2e_poll_screen 3 playing plays_on && break
    done
    e2e_wait_screen 1 playing plays_on
    send F11
    wait_window_size 1280x960
    wm_fullscreen && e2e_fail "F11 again left the window fullscreen"
    picture_at 2 0 0
    e2e_wait_screen 5 back plays_on
    "$E2E_TOOL" wm-close "$E2E_WIN"
    e2e_wait_exit 10
    e2e_expect_status 0
    echo "ok: under weston's X server the window opened 1280x960, F11 made it the 1920x1080 fullscreen and back, the focus loss paused, the close request ended it with status 0"
    ;;

  leftovers)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    root_prop() { "$E2E_TOOL" x-set-prop root "$@" || e2e_fail "cannot set the root's $1"; }
    root_prop _NET_SUPPORTING_WM_CHECK WINDOW root
    root_prop _NET_CURRENT_DESKTOP CARDINAL 2
    root_prop _NET_WORKAREA CARDINAL 0 0 1920 1040
    e2e_data_files_except
    e2e_start_game
    e2e_find_window 20
    wait_window_size 1280x960 10
    picture_at 2 0 0
    e2e_title_to_menu
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: with desktop 2 of a one-desktop work area on the root the window opened 1280x960 and a game played"
    ;;

  *) e2e_fail "unknown mode $mode" ;;
esac
