#!/usr/bin/env bash
# The Windows game's window under Wine on a screen without a window manager,
# as tests/e2e/window_fit.sh checks the Linux one: it opens at the largest
# whole multiple of the 640 x 480 picture that fits, the picture sharp
# (every game pixel a block of one colour, the same picture as at 1x), the
# mouse working at the scaled places, and F11 and Alt+Enter toggling a
# borderless fullscreen on any screen (the file selector open too) without
# reaching the game.
#
#   window_fit.sh size SCREEN SCALE  on a screen WxH the window's client area
#                                    is SCALE times the picture; the title and
#                                    the menu as at 1x; "Start Game" starts a
#                                    game
#   window_fit.sh fullscreen         F11 and Alt+Enter in and out on 1920x1080,
#                                    on the menu and in the file selector
#   window_fit.sh resize             resized on 3840x2160 under openbox: 1500x1100
#                                    is 2x at 110,70, 700x500 1x at 30,10; a click
#                                    on the border is no click
#
# A player resizes the window through the desktop's window manager. Without
# one, Wine 8 took a resize made from outside (xdotool) as the window's new
# size, Wine 10 keeps the size it asked for ("unexpected config" in its
# x11drv trace): the resize test runs under openbox, which passes the
# request on as a window manager does.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/records_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/window_lib.sh"

mode=${1:?size SCREEN SCALE, fullscreen or resize}
e2e_need_tool

# The zip's game on a screen $1 (WxH), up to its window (Wine's X window is
# the client area) at $2 (WxH), the picture filling it at scale $3; under
# openbox when WITH_OPENBOX is set.
launch_on() {
  local screen=$1 size=$2 scale=$3
  XT_SCREEN=${screen}x24
  e2e_start_xvfb
  [ -z "${WITH_OPENBOX:-}" ] || start_openbox
  unzip -q "$WIN_ZIP" -d "$E2E_TMP/zip" || e2e_fail "cannot unzip $WIN_ZIP"
  E2E_WORK=$E2E_TMP/zip/Skarnovellarium
  E2E_DAT=$E2E_WORK/skarn2.dat
  E2E_GFX=$E2E_WORK/graphics.dat
  win_start_in "$E2E_WORK" skarn.exe
  win_find_window 60
  wait_window_size "$size" 20
  picture_at "$scale" 0 0
  e2e_log "window $size on $screen"
}

# The keys the window takes for itself are held across a few of the
# library's keyboard reads (window_lib.sh's toggle_to presses them).
window_key() { e2e_hold_key "$1" 0.2; }

case $mode in
  size)
    screen=${2:?SCREEN} s=${3:?SCALE}
    launch_on "$screen" $((640 * s))x$((480 * s)) "$s"
    # Each capture is of the picture sampled every s-th pixel, which must be
    # made of s x s blocks of one colour with black around: the checks then
    # read the 1x picture.
    POINTER=$TITLE_POINTER e2e_wait_screen 20 title is_title
    e2e_title_to_menu
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: on $screen the window's client area is $(window_size) (${s}x); title and menu as at 1x; the scaled buttons work"
    ;;

  fullscreen)
    launch_on 1920x1080 1280x960 2
    windowed=$(window_place)
    e2e_title_to_menu
    for key in F11 alt+Return; do
      toggle_to "$key" 1920x1080 0,0 2 320 60 is_menu
      toggle_to "$key" 1280x960 "$windowed" 2 0 0 is_menu
    done
    # The file selector over a game: the keys work there too, Enter held
    # with Alt is not the selector's OK, and Esc still closes it.
    e2e_menu_to_game
    records_open_selector F6 "Load Game"
    toggle_to alt+Return 1920x1080 0,0 2 320 60 is_selector "Load Game"
    toggle_to F11 1280x960 "$windowed" 2 0 0 is_selector "Load Game"
    records_cancel_alert
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: F11 and Alt+Enter toggled a 1920x1080 fullscreen (picture 2x at 320,60) and back to 1280x960 on the menu and in the file selector"
    ;;

  resize)
    WITH_OPENBOX=1 launch_on 3840x2160 2560x1920 4
    POINTER=$TITLE_POINTER e2e_wait_screen 20 title-4x is_title
    resized_to_menu
    e2e_menu_to_game
    e2e_quit_game quit
    e2e_menu_to_exit
    echo "ok: resized to 1500x1100 (2x at 110,70) and 700x500 (1x at 30,10); clicks at the scaled places, none on the border"
    ;;

  *) e2e_fail "unknown mode $mode" ;;
esac
