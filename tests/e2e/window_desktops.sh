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
#   window_desktops.sh ignored  a manager that says it does fullscreen and
#                               answers nothing: every F11 still asks for it
#   window_desktops.sh gone     openbox killed with the game running: F11
#                               then makes the window fullscreen by itself
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

mode=${1:?openbox, weston, leftovers, ignored or gone}
e2e_need_tool

root_prop() { "$E2E_TOOL" x-set-prop root "$@" || e2e_fail "cannot set the root's $1"; }

# The game on this X server, up to its window at 1280x960 (2x: 1080 less a
# manager's title bar and bottom grip still holds it).
open_at_2x() {
  e2e_data_files_except
  e2e_start_game
  e2e_find_window 20
  wait_window_size 1280x960 10
}

# The close button's request ends the game with status 0.
close_window() {
  "$E2E_TOOL" wm-close "$E2E_WIN"
  e2e_wait_exit 10
  e2e_expect_status 0
}

case $mode in
  openbox)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    start_openbox
    open_at_2x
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
    close_window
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
    e2e_screenshot_settled
    cp "$E2E_WORK/skarn25.pcx" "$E2E_TMP/f10.pcx"
    # Each check says by how many pixels the window differs from F10's picture.
    f10_differs() { "$E2E_TOOL" diff "$1" "$E2E_TMP/f10.pcx" | tee /dev/stderr; }
    as_f10() { [ "$(f10_differs "$1")" = 0 ]; }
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
    # The game maps the pointer again when the window's size changes, to
    # where the X server says it stands; this one's pointer stands where no
    # player put it, so the pointer may be drawn elsewhere than in F10's
    # picture: at most twice its 16 x 16 pixels differ.
    as_f10_but_pointer() { [ "$(f10_differs "$1")" -le 512 ]; }
    e2e_wait_screen 5 full as_f10_but_pointer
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
    close_window
    echo "ok: under weston's X server the window opened 1280x960, F11 made it the 1920x1080 fullscreen and back, the focus loss paused, the close request ended it with status 0"
    ;;

  leftovers)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    root_prop _NET_SUPPORTING_WM_CHECK WINDOW root
    root_prop _NET_CURRENT_DESKTOP CARDINAL 2
    root_prop _NET_WORKAREA CARDINAL 0 0 1920 1040
    open_at_2x
    picture_at 2 0 0
    e2e_title_to_menu
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: with desktop 2 of a one-desktop work area on the root the window opened 1280x960 and a game played"
    ;;

  ignored)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    root_prop _NET_SUPPORTING_WM_CHECK WINDOW root
    root_prop _NET_SUPPORTED ATOM _NET_WM_STATE _NET_WM_STATE_FULLSCREEN
    requests=$E2E_TMP/requests
    "$E2E_TOOL" x-wm-requests 100 >"$requests" 2>&1 &
    E2E_OTHER_PIDS+=($!)
    # Waits at most 5 s for the listener's output to match $1 at least $2 times.
    wait_heard() {
      local start
      start=$(e2e_now)
      until [ "$(grep -c "$1" "$requests")" -ge "$2" ]; do
        e2e_within "$start" 5 || e2e_fail "not heard $2 x $1: $(cat "$requests")"
        sleep 0.1
      done
    }
    wait_heard ready 1
    open_at_2x
    picture_at 2 0 0
    POINTER=$TITLE_POINTER e2e_wait_screen 10 title is_title
    # Nothing answers: the window stays as it is, and each F11 asks again
    # (to add or to toggle the state, never to remove what never came).
    for n in 1 2 3; do
      window_key F11
      wait_heard _NET_WM_STATE "$n"
    done
    sleep 0.5
    [ "$(window_size)" = 1280x960 ] || e2e_fail "the window is $(window_size) with nobody answering"
    if grep _NET_WM_STATE "$requests" | grep -qv '^[12] _NET_WM_STATE_FULLSCREEN$'; then
      e2e_fail "a request ignored was taken as done: $(tr '\n' ' ' <"$requests")"
    fi
    close_window
    echo "ok: with a manager that answers nothing every F11 asked for fullscreen ($(grep -c _NET_WM_STATE "$requests") requests)"
    ;;

  gone)
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    start_openbox
    open_at_2x
    picture_at 2 0 0
    POINTER=$TITLE_POINTER e2e_wait_screen 10 title is_title
    # Killed, it leaves its word on the root and its check window goes.
    kill -KILL "${E2E_OTHER_PIDS[-1]}"
    wait "${E2E_OTHER_PIDS[-1]}" 2>/dev/null
    xt_focus "$E2E_WIN" || e2e_fail "cannot focus the game's window"
    window_key F11
    wait_window_size 1920x1080
    [ "$(window_place)" = 0,0 ] || e2e_fail "the fullscreen window is at $(window_place)"
    picture_at 2 320 60
    POINTER=$TITLE_POINTER e2e_wait_screen 5 full is_title
    window_key F11
    wait_window_size 1280x960
    picture_at 2 0 0
    POINTER=$TITLE_POINTER e2e_wait_screen 5 back is_title
    close_window
    echo "ok: with openbox gone F11 made the window 1920x1080 at 0,0 by itself, and back"
    ;;

  *) e2e_fail "unknown mode $mode" ;;
esac
