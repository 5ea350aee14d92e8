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
