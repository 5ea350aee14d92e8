# The Windows end-to-end tests' harness, on top of tests/e2e/lib.sh (Xvfb,
# keys, the test tool, the clean-up): the Windows game from the zip or the
# installer, run under Wine in a prefix of the test's own (in the test's
# temporary folder, a copy tests/support/wine.sh makes of one made once in
# the Windows tree, SKARN_WINE_TEMPLATE; its server ended with the test), on
# a private Xvfb 1024 x 768 without a window manager.
#
# CTest passes, besides tests/e2e/lib.sh's: SKARN_WINDOWS_ZIP and
# SKARN_WINDOWS_SETUP, the Windows tree's packages, and SKARN_WINE_TEMPLATE.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# The Windows game under Wine answers later than the Linux game on a busy
# machine (in whole runs the quit question was not seen within 4 s three
# times): every screen may take three times as long to come.
E2E_WAIT_SCALE=3

WIN_WINE=$(dirname "${BASH_SOURCE[0]}")/../support/wine.sh
WIN_STATE=$E2E_TMP/wine
WIN_ZIP=${SKARN_WINDOWS_ZIP:?SKARN_WINDOWS_ZIP must name the Windows zip}
WIN_SETUP=${SKARN_WINDOWS_SETUP:?SKARN_WINDOWS_SETUP must name the Windows installer}
[ -f "$WIN_ZIP" ] && [ -f "$WIN_SETUP" ] || e2e_fail "no Windows packages ($WIN_ZIP, $WIN_SETUP): was the Windows tree built?"

# Wine's server for the test's prefix goes with the test (before the
# harness's own clean-up, which keeps the status).
win_cleanup() {
  local rc=$?
  [ ! -d "$WIN_STATE/prefix" ] || WINEPREFIX=$WIN_STATE/prefix wineserver -k 2>/dev/null
  (exit "$rc")
  e2e_cleanup
}
trap win_cleanup EXIT

# win PROGRAM [ARGS...]: a Windows program (or wine's own: start, reg) run
# to its end in the test's prefix; its status is the program's.
win() { DISPLAY=${DISPLAY:-} bash "$WIN_WINE" "$WIN_STATE" "$@" </dev/null; }

# The prefix's user folder as a Unix path.
win_user_dir() { echo "$WIN_STATE/prefix/drive_c/users/$(id -un)"; }

# Starts a Windows program in folder $1 (the game: E2E_GAME_PID, its output
# in the harness's files), like e2e_start_game.
win_start_in() {
  local dir=$1
  shift
  (cd "$dir" && exec bash "$WIN_WINE" "$WIN_STATE" "$@") </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
  E2E_GAME_PID=$!
  E2E_GAME_START=$(e2e_now)
  e2e_log "started $* (pid $E2E_GAME_PID) in $dir"
}

# Waits at most $1 seconds for the game's visible window (Wine keeps hidden
# windows of the same name too) and gives it the focus; E2E_WIN. A game
# started through its shortcut has no pid of ours (E2E_GAME_PID empty).
win_find_window() {
  local limit=$1 i
  E2E_WIN=
  for ((i = 1; i <= limit * 10; i++)); do
    E2E_WIN=$(timeout 5 xdotool search --onlyvisible --name "^$E2E_WINDOW_NAME\$" 2>/dev/null | head -n1)
    [ -n "$E2E_WIN" ] && break
    [ -z "$E2E_GAME_PID" ] || e2e_game_running || e2e_fail "the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$E2E_WIN" ] || e2e_fail "no visible window named $E2E_WINDOW_NAME within $limit s"
  xt_focus "$E2E_WIN" || e2e_fail "cannot focus the game's window"
  xt_pause 0.5
  e2e_log "window $E2E_WIN after $(e2e_elapsed "$E2E_GAME_START" "$(e2e_now)") s"
}

# The close button (WM_DELETE_WINDOW, as a window manager sends it): the
# game ends within 10 s with status 0, leaving a whole table in folder $1.
win_close_leaves_table() {
  "$E2E_TOOL" wm-close "$E2E_WIN" || e2e_fail "cannot send the close request"
  e2e_wait_exit 10
  e2e_expect_status 0
  [ "$(stat -c %s "$1/skarn25.hsc" 2>/dev/null)" = 360 ] ||
    e2e_fail "no 360-byte skarn25.hsc in $1 after the close"
}
