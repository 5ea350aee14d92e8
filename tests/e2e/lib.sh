# The end-to-end harness, sourced by every script in this folder. It runs the
# real game in a private Xvfb, from a temporary working folder that holds
# copies of the generated data files, with a temporary HOME, and drives it
# with xdotool like a player would.
#
# Rules it keeps so that a test can fail but never hang or leave litter:
# every wait has a bound; the game reads no standard input; xmessage is kept
# off the game's PATH, so an Allegro message box prints instead of blocking;
# and at exit it stops only the processes it started itself (by their pids).
#
# CTest passes the paths: SKARN_GAME (the executable), SKARN_RUN_DIR (where
# the generated data files are), SKARN_E2E_TOOL (skarn_e2e_tool),
# SKARN_E2E_NUMBERS (the catalogue's names and numbers, made from
# src/shell/catalogue.h by tests/e2e/CMakeLists.txt) and SKARN_DAT_TOOL
# (Allegro's dat). SKARN_E2E_KEEP=1 keeps the temporary folder.

set -u
# Xvfb, the quiet PATH, the sound-capture HOME, mouse and keys.
source "$(dirname "${BASH_SOURCE[0]}")/../support/xtools.sh"

E2E_GAME=${SKARN_GAME:?SKARN_GAME must name the game executable}
E2E_DATA_DIR=${SKARN_RUN_DIR:?SKARN_RUN_DIR must name the folder of the data files}
E2E_TOOL=${SKARN_E2E_TOOL:-}
# FONT_STATUS, COL_STATUS...: the screens are checked by the catalogue's names.
# shellcheck source=/dev/null # made in the build folder
[ -z "${SKARN_E2E_NUMBERS:-}" ] || source "$SKARN_E2E_NUMBERS"
E2E_DATA_FILES=(skarn2.dat graphics.dat sounds.dat)
E2E_WINDOW_NAME=Skarnovellarium

E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/skarn-e2e.XXXXXX")
E2E_WORK=$E2E_TMP/work    # the game's working folder
E2E_HOME=$E2E_TMP/home    # the game's HOME (ALSA and Allegro read it)
E2E_OUT=$E2E_TMP/stdout
E2E_ERR=$E2E_TMP/stderr
E2E_WAV=$E2E_TMP/capture.wav
mkdir -p "$E2E_WORK" "$E2E_HOME"

E2E_XVFB_PID=
E2E_OTHER_PIDS=()  # more processes a test started (a window manager, a compositor)
E2E_OTHER_LOGS=()  # their logs, shown when a test fails
E2E_GAME_ENV=()  # more NAME=VALUE for the game's environment (a preloaded library)
E2E_GAME_PID=
E2E_STATUS=
E2E_WIN=

e2e_log() {
  local t=${EPOCHREALTIME/,/.}
  local ms=${t#*.}000
  printf '[%(%T)T.%s] %s\n' "${t%.*}" "${ms:0:3}" "$*"
}

# Stops one process we started: TERM, a bounded wait, then KILL.
e2e_stop_pid() { xt_stop_pid "$1"; }

e2e_cleanup() {
  local rc=$?
  if [ -n "$E2E_GAME_PID" ]; then
    e2e_log "stopping the game (pid $E2E_GAME_PID) left running"
    e2e_stop_pid "$E2E_GAME_PID"
  fi
  local pid
  for pid in "${E2E_OTHER_PIDS[@]}"; do e2e_stop_pid "$pid"; done
  e2e_stop_pid "$E2E_XVFB_PID"
  if [ "${SKARN_E2E_KEEP:-0}" = 1 ]; then
    e2e_log "kept $E2E_TMP"
  else
    rm -rf "$E2E_TMP"
  fi
  exit "$rc"
}
trap e2e_cleanup EXIT
trap 'exit 130' INT TERM

# Ends the test as failed, showing what the game printed.
e2e_fail() {
  echo "FAIL: $*"
  local f
  for f in "$E2E_OUT" "$E2E_ERR"; do
    if [ -s "$f" ]; then
      echo "---- game's $(basename "$f") ----"
      head -c 4000 "$f"
      echo
    fi
  done
  local pid
  for pid in ${E2E_OTHER_PIDS[@]+"${E2E_OTHER_PIDS[@]}"}; do
    kill -0 "$pid" 2>/dev/null || echo "---- pid $pid ($(basename "$(readlink "/proc/$pid/exe" 2>/dev/null || echo '?')")) started by the test has ended ----"
  done
  for f in ${E2E_OTHER_LOGS[@]+"${E2E_OTHER_LOGS[@]}"}; do
    [ -s "$f" ] && { echo "---- $(basename "$f") ----"; tail -c 2000 "$f"; echo; }
  done
  # Where a window never showed, what the display holds and what the game
  # was doing say more than the timeout.
  if [ -n "${DISPLAY:-}" ]; then
    echo "---- named windows on $DISPLAY ----"
    timeout 5 xwininfo -root -tree 2>&1 | grep -E '"|error' | head -n 20
  fi
  if e2e_game_running; then
    echo "---- the game (pid $E2E_GAME_PID) ----"
    grep -E '^(State|Threads)' "/proc/$E2E_GAME_PID/status" 2>/dev/null
    for f in /proc/"$E2E_GAME_PID"/task/*/wchan; do printf '%s ' "$(cat "$f" 2>/dev/null)"; done
    echo
  fi
  exit 1
}

e2e_now() { xt_now; }
# Plain decimals ("-0.63", "12", "1797538770.091145") are worked out by the
# shell in millionths, without a process: the polls do it several times a
# try. Anything else (an exponent, say) goes to awk.
E2E_DECIMAL='^-?[0-9]+(\.[0-9]*)?$'
# e2e_micro DECIMAL: sets E2E_MICRO to it in millionths (6 decimals kept).
e2e_micro() {
  local d=${1#-} whole frac
  whole=${d%%.*}
  frac=${d#"$whole"}
  frac=${frac#.}000000
  E2E_MICRO=$((10#$whole * 1000000 + 10#${frac:0:6}))
  [ "${1:0:1}" != - ] || E2E_MICRO=$((-E2E_MICRO))
}
# Seconds from $1 to $2 (or to now), as a decimal with two places (cut, not
# rounded).
e2e_elapsed() {
  local a=$1 b=${2:-${EPOCHREALTIME/,/.}} micro sign=
  if [[ $a =~ $E2E_DECIMAL && $b =~ $E2E_DECIMAL ]]; then
    e2e_micro "$b"
    micro=$E2E_MICRO
    e2e_micro "$a"
    micro=$((micro - E2E_MICRO))
    [ $micro -ge 0 ] || { sign=-; micro=$((-micro)); }
    printf '%s%d.%02d' "$sign" $((micro / 1000000)) $((micro % 1000000 / 10000))
  else
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", b - a }'
  fi
}
# True while fewer than $2 seconds have passed since $1 (an e2e_now), worked
# out without a process when both are plain decimals.
e2e_within() {
  if [[ $1 =~ $E2E_DECIMAL && $2 =~ $E2E_DECIMAL ]]; then
    local now=${EPOCHREALTIME/,/.} since
    e2e_micro "$now"
    since=$E2E_MICRO
    e2e_micro "$1"
    since=$((since - E2E_MICRO))
    e2e_micro "$2"
    [ "$since" -lt "$E2E_MICRO" ]
  else
    e2e_lt "$(e2e_elapsed "$1")" "$2"
  fi
}
# True when decimal $1 < decimal $2.
e2e_lt() {
  if [[ $1 =~ $E2E_DECIMAL && $2 =~ $E2E_DECIMAL ]]; then
    local a
    e2e_micro "$1"
    a=$E2E_MICRO
    e2e_micro "$2"
    [ "$a" -lt "$E2E_MICRO" ]
  else
    awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'
  fi
}

# A private X server (see xt_start_xvfb), stopped at exit.
e2e_start_xvfb() {
  xt_start_xvfb "$E2E_TMP" || { cat "$E2E_TMP/xvfb.log"; e2e_fail "Xvfb did not start within 10 s"; }
  E2E_XVFB_PID=$XT_XVFB_PID
  e2e_log "Xvfb on $DISPLAY (pid $E2E_XVFB_PID)"
}

# Copies the data files into the working folder, all but those named.
e2e_data_files_except() {
  local f skip
  for f in "${E2E_DATA_FILES[@]}"; do
    for skip in "$@"; do [ "$f" = "$skip" ] && continue 2; done
    [ -f "$E2E_DATA_DIR/$f" ] || e2e_fail "no generated $f in $E2E_DATA_DIR (was the build run?)"
    cp "$E2E_DATA_DIR/$f" "$E2E_WORK/$f"
  done
}

# The game's HOME sends everything it plays to $E2E_WAV instead of a sound
# card, at real speed.
e2e_capture_sound() { xt_sound_home "$E2E_HOME" "$E2E_WAV"; }

# PATH without any folder that holds xmessage, so a message box never waits.
e2e_path_without_xmessage() { xt_quiet_path; }

e2e_start_game() {
  local path
  path=$(e2e_path_without_xmessage)
  (cd "$E2E_WORK" && exec env HOME="$E2E_HOME" PATH="$path" DISPLAY="$DISPLAY" \
    ${E2E_GAME_ENV[@]+"${E2E_GAME_ENV[@]}"} "$E2E_GAME") \
    </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
  E2E_GAME_PID=$!
  E2E_GAME_START=$(e2e_now)
  e2e_log "game started (pid $E2E_GAME_PID) in $E2E_WORK"
}

e2e_game_running() { [ -n "$E2E_GAME_PID" ] && kill -0 "$E2E_GAME_PID" 2>/dev/null; }

# Waits at most $1 seconds for the game to end; E2E_STATUS gets its status.
e2e_wait_exit() {
  local limit=$1 i
  for ((i = 1; i <= limit * 20; i++)); do
    e2e_game_running || break
    sleep 0.05
  done
  e2e_game_running && e2e_fail "the game was still running after $limit s"
  wait "$E2E_GAME_PID"
  E2E_STATUS=$?
  E2E_GAME_PID=
  E2E_GAME_END=$(e2e_now)
  e2e_log "game ended with status $E2E_STATUS after $(e2e_elapsed "$E2E_GAME_START" "$E2E_GAME_END") s"
}

# Waits at most $1 seconds for the game's window, then gives it the focus
# (there is no window manager: without it keys go to the window under the
# pointer) and lets the game settle before the first mouse move, which is
# otherwise read as (0, 0).
e2e_find_window() {
  local limit=$1
  E2E_WIN=$(xt_wait_window "$E2E_WINDOW_NAME" "$limit" "$E2E_GAME_PID")
  case $? in
    0) ;;
    2) e2e_fail "the game ended before its window appeared" ;;
    *) e2e_fail "no window named $E2E_WINDOW_NAME within $limit s" ;;
  esac
  xt_focus "$E2E_WIN" || e2e_fail "cannot focus the game's window"
  xt_pause 0.5
  e2e_log "window $E2E_WIN"
}

# Another client's window (an xmessage at X geometry $1) that can take the
# focus from the game's; E2E_OTHER_WIN gets its id. Stopped at exit.
e2e_open_other_window() {
  xmessage -geometry "$1" "another window" </dev/null >/dev/null 2>&1 &
  E2E_OTHER_PIDS+=($!)
  E2E_OTHER_WIN=
  local i
  for ((i = 1; i <= 50; i++)); do
    E2E_OTHER_WIN=$(timeout 5 xdotool search --class Xmessage 2>/dev/null | head -n1)
    [ -n "$E2E_OTHER_WIN" ] && return 0
    sleep 0.1
  done
  e2e_fail "the other window did not appear"
}

e2e_window_count() {
  timeout 5 xdotool search --name "^$E2E_WINDOW_NAME\$" 2>/dev/null | wc -l
}

# Where the game's 640 x 480 picture shows in its window: at E2E_SCALE times
# its size with its top-left at E2E_PIC_X, E2E_PIC_Y (a test of a bigger
# window sets them); everything below speaks in game coordinates.
E2E_SCALE=1
E2E_PIC_X=0
E2E_PIC_Y=0
# The window point over the middle of game pixel $1 $2: E2E_WX, E2E_WY
# (set without a subshell, for the clicks and moves), or printed.
e2e_window_xy() {
  E2E_WX=$((E2E_PIC_X + $1 * E2E_SCALE + E2E_SCALE / 2))
  E2E_WY=$((E2E_PIC_Y + $2 * E2E_SCALE + E2E_SCALE / 2))
}
e2e_window_point() {
  e2e_window_xy "$1" "$2"
  echo "$E2E_WX" "$E2E_WY"
}

# Mouse at game coordinates (whatever the window's place on the root).
e2e_move() {
  e2e_window_xy "$1" "$2"
  xt_move "$E2E_WIN" "$E2E_WX" "$E2E_WY"
}

# A whole click, pressed and released over the same point.
e2e_click() {
  e2e_window_xy "$1" "$2"
  xt_click "$E2E_WIN" "$E2E_WX" "$E2E_WY"
}

# Holds a key across several game frames: the game reads key[] state, which
# a synthetic tap is too short to set.
e2e_hold_key() { xt_hold_key "$1" "${2:-0.3}"; }

# Repeats an action (a command and its arguments) until the game ends, for at
# most $1 seconds; an action done before the title loop runs is simply lost,
# so it is retried rather than timed.
e2e_repeat_until_exit() {
  local limit=$1 start i
  shift
  start=$(e2e_now)
  while e2e_game_running; do
    e2e_within "$start" "$limit" || break
    "$@"
    for ((i = 1; i <= 30; i++)); do
      e2e_game_running || break
      xt_pause 0.05
    done
  done
  e2e_wait_exit 10
}

# Waits, at most 10 s, until the game's screenshot $1 (skarn25.pcx in its
# folder by default) has stayed the same for 0.4 s. F10 is read on every
# pass while it is down, and each read writes the file anew from its first
# byte: until the game has taken the key's release (seconds late on a busy
# machine) a reader may find a part of a picture, and a copy taken then
# never matches the screen.
e2e_screenshot_settled() {
  local file=${1:-$E2E_WORK/skarn25.pcx} start last now
  start=$(e2e_now)
  last=$(stat -c '%y %s' "$file" 2>/dev/null)
  while :; do
    xt_pause 0.4
    now=$(stat -c '%y %s' "$file" 2>/dev/null)
    [ -s "$file" ] && [ "$now" = "$last" ] && return 0
    e2e_within "$start" 10 || e2e_fail "$file was still being written after 10 s"
    last=$now
  done
}

# Copies the game's screenshot $1 to $2 whole, at once, for the shots taken
# a few a second during play, where waiting for the file to settle would
# thin them out: the copy counts when the file did not change while it was
# read and it ends in the palette a whole PCX ends with (its marker byte 12,
# 769 bytes from the end). Tried again for at most 5 s.
e2e_copy_screenshot() {
  local before after size start
  start=$(e2e_now)
  while :; do
    before=$(stat -c '%y %s' "$1" 2>/dev/null)
    cp "$1" "$2" 2>/dev/null
    after=$(stat -c '%y %s' "$1" 2>/dev/null)
    size=$(stat -c %s "$2" 2>/dev/null || echo 0)
    if [ -n "$before" ] && [ "$before" = "$after" ] && [ "$size" -gt 769 ] &&
      [ "$(od -An -tu1 -j $((size - 769)) -N1 "$2")" -eq 12 ]; then
      return 0
    fi
    e2e_within "$start" 5 || e2e_fail "no whole copy of $1 within 5 s"
    xt_pause 0.05
  done
}

# Holds F10 until the game writes skarn25.pcx, for at most $1 seconds, with
# the pointer put at game coordinates $2 $3 (when given) before every try,
# since a move made while the game is still starting may be lost. The key is
# up and the file written for good when this returns.
e2e_screenshot_title() {
  local limit=$1 start
  start=$(e2e_now)
  rm -f "$E2E_WORK/skarn25.pcx"
  while :; do
    e2e_game_running || e2e_fail "the game ended while waiting for its screenshot"
    e2e_within "$start" "$limit" || e2e_fail "no skarn25.pcx after holding F10 for $limit s"
    [ $# -ge 3 ] && e2e_move "$2" "$3" && xt_pause 0.1
    e2e_hold_key F10
    [ -s "$E2E_WORK/skarn25.pcx" ] && break
    xt_pause 0.2
  done
  # By now the title loop runs: it read this hold of F10.
  E2E_SHOT_TIME=$(e2e_now)
  e2e_screenshot_settled
}

# The window's picture as a PPM file $1: what the X server shows of it
# (the test tool's GetImage, half or less of what ImageMagick's import costs
# a capture; import where that cannot read it), or with E2E_CAPTURE=composite
# the window's own pixmap, all of it wherever the desktop shows it.
e2e_capture_window() {
  if [ "${E2E_CAPTURE:-}" = composite ]; then
    "$E2E_TOOL" x-capture "$E2E_WIN" "$1" >/dev/null
  else
    timeout 10 "$E2E_TOOL" x-get "$E2E_WIN" "$1" >/dev/null ||
      timeout 10 import -window "$E2E_WIN" -depth 8 "ppm:$1" 2>/dev/null
  fi
}

# What the X server shows, for a person to look at when a test fails.
e2e_root_shot() { xt_screenshot "$1"; }

e2e_expect_status() {
  [ "$E2E_STATUS" = "$1" ] || e2e_fail "exit status $E2E_STATUS, expected $1"
}

# The game printed exactly this line on standard output.
e2e_expect_stdout_line() {
  grep -qxF -- "$1" "$E2E_OUT" || e2e_fail "standard output lacks the line: $1"
}

# The scripts that check screens by the catalogue's names need its numbers.
e2e_need_numbers() {
  [ -n "${FONT_STATUS:-}" ] || e2e_fail "SKARN_E2E_NUMBERS must name the catalogue's numbers (build/tests/e2e/numbers.sh)"
}

e2e_need_tool() {
  [ -n "$E2E_TOOL" ] && [ -x "$E2E_TOOL" ] || e2e_fail "skarn_e2e_tool is not built"
}
