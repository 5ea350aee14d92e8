#!/usr/bin/env bash
# A termination signal (SIGTERM at logout, SIGHUP when the terminal goes,
# SIGINT for Ctrl+C) ends the program as its close button does, whenever it
# comes: at 20 moments of the start-up from 0 to 1.9 s after the program was
# started, and during a game. Every time: status 0, nothing left in the
# working folder but the data files and a whole default skarn25.hsc (no core
# file), and no word from the library's own signal handler.
#
# The game is started through "skarn_e2e_tool held-signals", which blocks the
# three signals before it runs the game: a signal sent before the game's main
# has run (while the program is still being loaded) then waits for the game's
# own handlers instead of killing it, and the delays count from the exec.
#
# Usage: desktop_signals.sh TERM | HUP | INT
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

sig=${1:?TERM, HUP or INT}
e2e_need_tool
game=$(readlink -f "$E2E_GAME")

# Starts the game like e2e_start_game, through held-signals, and returns once
# the process runs the game itself.
start_held() {
  local path i
  path=$(e2e_path_without_xmessage)
  (cd "$E2E_WORK" && exec env HOME="$E2E_HOME" PATH="$path" DISPLAY="$DISPLAY" \
    "$E2E_TOOL" held-signals "$game") </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
  E2E_GAME_PID=$!
  E2E_GAME_START=$(e2e_now)
  for i in $(seq 1 200); do
    [ "$(readlink "/proc/$E2E_GAME_PID/exe" 2>/dev/null)" = "$game" ] && return 0
    e2e_game_running || break
    sleep 0.01
  done
  e2e_fail "the game did not start through held-signals"
}

# The game ended well after the signal: status 0, the table whole, nothing
# else left behind, nothing printed by the library's handler.
ended_well() {
  e2e_expect_status 0
  records_expect_table "$E2E_WORK/skarn25.hsc" "${DEFAULT_ROWS[@]}"
  records_expect_files skarn25.hsc
  ! grep -q 'due to signal' "$E2E_OUT" "$E2E_ERR" || e2e_fail "the library's signal handler ran"
  rm -f "$E2E_WORK/skarn25.hsc"
}

e2e_start_xvfb
e2e_data_files_except

for tenths in $(seq 0 19); do
  delay=$(printf '%d.%d' $((tenths / 10)) $((tenths % 10)))
  start_held
  sleep "$delay"
  kill -"$sig" "$E2E_GAME_PID"
  # Start-up runs to its end first (a few seconds on a busy machine).
  e2e_wait_exit 20
  e2e_log "SIG$sig after $delay s: status $E2E_STATUS"
  ended_well
done

e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_menu_to_game
sleep 0.5
kill -"$sig" "$E2E_GAME_PID"
sent=$(e2e_now)
e2e_wait_exit 3
e2e_log "SIG$sig in a game: ended $(e2e_elapsed "$sent" "$E2E_GAME_END") s after the signal"
ended_well
echo "ok: SIG$sig at 20 moments of the start-up and in a game ended the program with status 0"
