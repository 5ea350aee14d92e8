#!/usr/bin/env bash
# The window fits the desktop: it opens at the largest whole multiple of the
# 640 x 480 picture that fits the screen (no window manager here), the
# picture is sharp at every size (each game pixel a block of one colour,
# black around it, the same picture as at 1x), the mouse works at the scaled
# places, F11 and Alt+Enter toggle fullscreen on any screen (a dialog open
# too) without reaching the game, and the window can be resized.
#
#   window_fit.sh size SCREEN SCALE  the screen WxH gives a window SCALE times
#                                    the picture; its title and menu equal the
#                                    1x ones, F10 writes the 1x screenshot, a
#                                    click on "Start Game" starts a game
#   window_fit.sh fullscreen         F11 and Alt+Enter in and out on 1920x1080,
#                                    on the menu, in a pause, in the file
#                                    selector; a click after F11 with the
#                                    pointer not moved lands where it shows
#   window_fit.sh keys               the fullscreen keys leave no key behind: F11
#                                    released in another window, then F11
#                                    again; Enter held, Alt, Enter released,
#                                    and the name entry takes keys after it
#   window_fit.sh resize             resized on 3840x2160: 1500x1100 is 2x at
#                                    110,70, 700x500 1x at 30,10; a click on the
#                                    border is no click; never below 640x480
#   window_fit.sh no-render [SCREEN SCALE]
#                                    an X server without XRender (1920x1080,
#                                    2x unless given): scaled by the game, as
#                                    sharp
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.sh"

mode=${1:?size SCREEN SCALE, fullscreen, resize or no-render}
e2e_need_tool

# The game on a screen $1 (WxH) with the Xvfb options after it, up to its
# window at the size $2 (WxH), the picture at its top-left at scale $3.
launch_on() {
  local screen=$1 size=$2 scale=$3
  shift 3
  XT_SCREEN=${screen}x24
  XT_XVFB_OPTIONS=("$@")
  # Above 4x every screen may take three times as long to come. A frame at
  # 9x is 100 MB of pixels, sent by the game itself where the server has no
  # XRender: the title, fading in frame by frame, came 3.6 s after the
  # window on a quiet machine and 11 s beside four busy loops.
  E2E_WAIT_SCALE=$((scale > 4 ? 3 : 1))
  e2e_start_xvfb
  e2e_data_files_except
  e2e_start_game
  e2e_find_window 20
  wait_window_size "$size" 10
  picture_at "$scale" 0 0
  e2e_log "window $size on $screen"
}

# The title at scale $1 equals the title at 1x (the same window made
# 640x480), and so does F10's screenshot.
title_as_at_1x() {
  local s=$1
  POINTER=$TITLE_POINTER e2e_wait_screen 10 title-big is_title
  e2e_screenshot_title 10 $TITLE_POINTER
  cp "$E2E_WORK/skarn25.pcx" "$E2E_TMP/f10-big.pcx"
  resize_window 640 480
  wait_window_size 640x480
  picture_at 1 0 0
  POINTER=$TITLE_POINTER e2e_wait_screen 10 title-1x is_title
  e2e_screenshot_title 10 $TITLE_POINTER
  cmp "$E2E_TMP/f10-big.pcx" "$E2E_WORK/skarn25.pcx" ||
    e2e_fail "F10 at ${s}x wrote another picture than at 1x"
  local differ
  differ=$("$E2E_TOOL" diff "$E2E_TMP/title-big.pcx" "$E2E_TMP/title-1x.pcx")
  [ "$differ" = 0 ] || e2e_fail "the title at ${s}x differs from 1x in $differ pixels"
  resize_window $((640 * s)) $((480 * s))
  wait_window_size $((640 * s))x$((480 * s))
  picture_at "$s" 0 0
}

# The start-game menu at scale $1 (reached by a click at the scaled place)
# equals the menu at 1x.
menu_as_at_1x() {
  local s=$1 differ
  e2e_title_to_menu
  cp "$E2E_TMP/menu.pcx" "$E2E_TMP/menu-big.pcx"
  resize_window 640 480
  wait_window_size 640x480
  picture_at 1 0 0
  e2e_wait_screen 5 menu-1x is_menu
  differ=$("$E2E_TOOL" diff "$E2E_TMP/menu-big.pcx" "$E2E_TMP/menu-1x.pcx")
  [ "$differ" = 0 ] || e2e_fail "the menu at ${s}x differs from 1x in $differ pixels"
  resize_window $((640 * s)) $((480 * s))
  wait_window_size $((640 * s))x$((480 * s))
  picture_at "$s" 0 0
  e2e_wait_screen 5 menu-again is_menu
}

case $mode in
  size)
    screen=${2:?SCREEN} s=${3:?SCALE}
    launch_on "$screen" $((640 * s))x$((480 * s)) "$s"
    if [ "$s" -gt 1 ]; then
      title_as_at_1x "$s"
      menu_as_at_1x "$s"
    else
      e2e_title_to_menu
    fi
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: on $screen the window is ${s}x ($(window_size 2>/dev/null || true)); title, F10 and menu as at 1x; the scaled buttons work"
    ;;

  fullscreen)
    launch_on 1920x1080 1280x960 2
    e2e_title_to_menu
    for key in F11 alt+Return; do
      toggle_to "$key" 1920x1080 0,0 2 320 60 is_menu
      toggle_to "$key" 1280x960 0,0 2 0 0 is_menu
    done
    # The pointer left where "Start Game" will show in fullscreen, F11, then
    # a click with the pointer not moved: it is read in the new picture.
    picture_at 2 320 60
    e2e_window_xy 170 155
    xt_move "$E2E_WIN" "$E2E_WX" "$E2E_WY"
    xt_pause 0.3
    window_key F11
    wait_window_size 1920x1080
    xt_pause 0.5
    timeout 5 xdotool mousedown 1 sleep 0.15 mouseup 1
    e2e_poll_screen 10 game is_game || e2e_fail "a click after F11, the pointer not moved, started no game"
    toggle_to F11 1280x960 0,0 2 0 0 is_game
    # In a game: the pause stays a pause, fullscreen or not.
    e2e_pause_game paused
    toggle_to F11 1920x1080 0,0 2 320 60 is_paused
    toggle_to F11 1280x960 0,0 2 0 0 is_paused
    e2e_resume_game
    # The file selector over the game: the keys work there too, and Enter
    # held with Alt is not the selector's OK; Esc still closes it (as with
    # an alert, the game may then see Esc still down and ask to quit: no).
    records_open_selector F6 "Load Game"
    toggle_to alt+Return 1920x1080 0,0 2 320 60 is_selector "Load Game"
    toggle_to F11 1280x960 0,0 2 0 0 is_selector "Load Game"
    records_cancel_alert
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: F11 and Alt+Enter toggled a 1920x1080 fullscreen (picture 2x at 320,60) on the menu, in a pause and in the file selector; a click after F11 without a move started a game"
    ;;

  keys)
    table=("20000 3 Top Gun" "9000 1 Second" "5000 1 Tie Five")
    for s in 4000 3500 3000 2500 2000 1500 1000 900 800 700 600; do table+=("$s 1 Pilot $s"); done
    table+=("100 1 Last One")
    # Written before the game starts, which reads them from its folder.
    launch_keys() {
      printf '%s\n' "${table[@]}" | records_write_table "$E2E_WORK/skarn25.hsc"
      e2e_write_saved_game "$E2E_WORK/last-life.svg" 5000 1 1
    }
    XT_SCREEN=1920x1080x24
    e2e_start_xvfb
    e2e_data_files_except
    launch_keys
    e2e_start_game
    e2e_find_window 20
    wait_window_size 1280x960 10
    picture_at 2 0 0
    send() { "$E2E_TOOL" x-send "$E2E_WIN" "$@" || e2e_fail "cannot send $* to the window"; }
    e2e_title_to_menu
    # F11 goes down here and comes up in another window: the next F11 works.
    send press:F11
    wait_window_size 1920x1080
    send focus-out focus-in
    send F11
    wait_window_size 1280x960
    # Enter held, then Alt: Enter's repeat with Alt toggles, and Enter's
    # release must reach the game, or the name entry below ends at the
    # first key that types nothing, as if Enter were down.
    e2e_menu_to_game
    records_load last-life.svg
    records_press p
    e2e_wait_screen 5 paused is_paused
    send press:Return press:alt+Return
    wait_window_size 1920x1080
    send release:Return F11
    wait_window_size 1280x960
    records_press c 0.2
    records_wait_playing
    POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 40 name-box is_name_box
    records_type A
    e2e_wait_screen 5 typed shows_typed_name A
    records_press Left 0.08
    records_type b
    e2e_wait_screen 5 typed-on shows_typed_name Ab
    records_press Return 0.3
    e2e_wait_screen 10 table is_high_scores "${table[@]:0:3}" "5000 1 Ab" "${table[@]:3:11}"
    e2e_click 200 435
    e2e_wait_screen 10 menu is_menu
    e2e_menu_to_exit
    echo "ok: F11 released elsewhere left the next F11 working; Enter came up after Alt+Enter toggled on its repeat"
    ;;

  resize)
    launch_on 3840x2160 2560x1920 4
    POINTER=$TITLE_POINTER e2e_wait_screen 10 title-4x is_title
    resized_to_menu
    # Smaller than the picture: the window comes back to 640x480.
    resize_window 600 400
    wait_window_size 640x480
    picture_at 1 0 0
    e2e_wait_screen 5 menu-640 is_menu
    resize_window 1500 1100
    wait_window_size 1500x1100
    picture_at 2 110 70
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: resized to 1500x1100 (2x at 110,70), 700x500 (1x at 30,10), not below 640x480; clicks at the scaled places, none on the border"
    ;;

  no-render)
    screen=${2:-1920x1080} s=${3:-2}
    launch_on "$screen" $((640 * s))x$((480 * s)) "$s" -extension RENDER
    grep -q RENDER <(xdpyinfo -queryExtensions 2>/dev/null) && e2e_fail "the X server still has XRender"
    title_as_at_1x "$s"
    menu_as_at_1x "$s"
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: without XRender the ${s}x window on $screen shows the same sharp picture"
    ;;

  *) e2e_fail "unknown mode $mode" ;;
esac
