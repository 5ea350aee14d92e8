# The game's window on a desktop of any size, for the window tests: sourced
# after lib.sh and menus_lib.sh. The window's own size and place come from
# xwininfo (the window itself, not its frame); E2E_SCALE and E2E_PIC_X/Y (see
# lib.sh) say where the picture must show, so every click, capture and check
# of the other libraries speaks in game coordinates at any scale.

# The window's size, WIDTHxHEIGHT, and its top-left on the root, X,Y.
window_size() { timeout 5 xwininfo -id "$E2E_WIN" 2>/dev/null | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'; }
window_place() { timeout 5 xwininfo -id "$E2E_WIN" 2>/dev/null | awk '/Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 } END { print x "," y }'; }

# Waits at most $2 seconds (5 by default) for the window to be $1 (WxH).
wait_window_size() {
  local want=$1 limit=${2:-5} start
  start=$(e2e_now)
  until [ "$(window_size)" = "$want" ]; do
    e2e_lt "$(e2e_elapsed "$start")" "$limit" || e2e_fail "the window is $(window_size), not $want, after $limit s"
    sleep 0.1
  done
}

# The picture shows at scale $1 with its top-left at $2, $3 of the window.
picture_at() {
  E2E_SCALE=$1
  E2E_PIC_X=$2
  E2E_PIC_Y=$3
}

# Resizes the window as a player dragging its edge would, to $1 x $2.
resize_window() { timeout 5 xdotool windowsize "$E2E_WIN" "$1" "$2" || e2e_fail "cannot resize the window"; }

# A key the window takes for itself (F11, alt+Return), pressed and released.
window_key() { timeout 5 xdotool key "$1" || e2e_fail "xdotool could not press $1"; }

# Toggles fullscreen with key $1: the window becomes $2 (WxH) with its
# top-left at $3 (X,Y), the picture at scale $4 at $5, $6 in it, and the
# screen passes check $7 there.
toggle_to() {
  local key=$1 size=$2 place=$3 check=$7
  window_key "$key"
  wait_window_size "$size"
  [ "$(window_place)" = "$place" ] || e2e_fail "after $key the window is at $(window_place), not $place"
  picture_at "$4" "$5" "$6"
  e2e_wait_screen 5 "after-$key" "$check" "${@:8}"
}

# From the title in a 2560x1920 window: resized to 1500x1100 (2x at
# 110,70), to the menu by a click at the scaled place, a click on the black
# border left of "Start Game" no click, then resized to 700x500 (1x at
# 30,10) with the menu still there.
resized_to_menu() {
  resize_window 1500 1100
  wait_window_size 1500x1100
  picture_at 2 110 70
  e2e_title_to_menu
  xt_click "$E2E_WIN" 60 $((70 + 155 * 2))
  sleep 1
  e2e_wait_screen 5 still-menu is_menu
  resize_window 700 500
  wait_window_size 700x500
  picture_at 1 30 10
  e2e_wait_screen 5 menu-700 is_menu
}

# openbox on the test's X server, as a player's desktop runs it; returns once
# it has finished starting.
start_openbox() {
  mkdir -p "$E2E_TMP/wm-home"
  # Ready once its start-up command runs. It names itself on the screen
  # (_NET_SUPPORTING_WM_CHECK) before it has read its theme and fonts; a game
  # started in that gap on a fresh machine (the first openbox there, 3 runs
  # of 3) never had its window mapped.
  local ready=$E2E_TMP/openbox.ready i
  HOME=$E2E_TMP/wm-home openbox --sm-disable --startup "touch $ready" \
    </dev/null >"$E2E_TMP/openbox.log" 2>&1 &
  E2E_OTHER_PIDS+=($!)
  E2E_OTHER_LOGS+=("$E2E_TMP/openbox.log")
  for i in $(seq 1 300); do
    [ -e "$ready" ] && return 0
    sleep 0.1
  done
  e2e_fail "openbox did not finish starting within 30 s"
}

# A Wayland compositor (weston, headless, one 1920x1080 output) with its X
# server for X programs, as GNOME and KDE users run them: DISPLAY names that
# X server. It starts the X server when the first X client connects.
start_weston() {
  local xdg=$E2E_TMP/xdg log=$E2E_TMP/weston.log backend=headless i n
  mkdir -p "$xdg"
  chmod 700 "$xdg"
  # Weston 10 names its backends by their module file.
  weston --help 2>&1 | grep -q 'headless-backend\.so' && backend=headless-backend.so
  XDG_RUNTIME_DIR=$xdg weston --backend=$backend --xwayland --width=1920 --height=1080 \
    --socket="skarn-e2e-$$" --idle-time=0 --log="$log" </dev/null >/dev/null 2>&1 &
  E2E_OTHER_PIDS+=($!)
  E2E_OTHER_LOGS+=("$log")
  for i in $(seq 1 100); do
    n=$(sed -n 's/.*xserver listening on display :\([0-9][0-9]*\).*/\1/p' "$log" 2>/dev/null | tail -n1)
    [ -n "$n" ] && break
    sleep 0.1
  done
  [ -n "$n" ] || { cat "$log"; e2e_fail "weston did not offer an X display within 10 s"; }
  export DISPLAY=:$n
  e2e_log "weston (pid ${E2E_OTHER_PIDS[-1]}) with its X server on $DISPLAY"
}

# Whether the window manager shows the window fullscreen (_NET_WM_STATE).
wm_fullscreen() { timeout 5 xprop -id "$E2E_WIN" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN; }
