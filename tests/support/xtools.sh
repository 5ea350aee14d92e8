# The one shell toolbox for everything that drives X: sourced by the
# end-to-end harness (tests/e2e/lib.sh), tests/with-xvfb.sh, the benchmarks
# (bench/lib.sh, bench/run.sh, bench/measure_game.sh) and
# tests/e2e/readme_shots.sh. It starts a private Xvfb, keeps message boxes
# from waiting for a click, sends the game's sound to a file, and moves the
# mouse and the keys like a player. Every wait has a bound, and it stops only
# the processes whose pids it is given.
#
# It sets no traps and exits from nothing: the caller decides what a failure
# means (xt_start_xvfb returns non-zero and leaves the server's log behind).

XT_SCREEN=1024x768x24
XT_XVFB_OPTIONS=()  # more of Xvfb's options (-extension NAME, say)
XT_XVFB_PID=

# Seconds since the epoch, to the microsecond, from the shell's own clock:
# the tests read it several times a poll, and a date process each time cost
# more than the poll's own work on a busy machine.
xt_now() { printf '%s\n' "${EPOCHREALTIME/,/.}"; }

# A pause without a process: read, with a time limit, from a pipe nobody
# writes to. The tests pause thousands of times a run, and on a busy machine
# each sleep process added tens of milliseconds. The loops that bound a wait
# by counting pauses keep the sleep command their bounds were set with.
exec {XT_PAUSE_FD}<> <(:)
xt_pause() { read -rt "$1" -u "$XT_PAUSE_FD" _ || :; }

# Stops one process we started: TERM, a bounded wait (3 s), then KILL, and
# reaps it. Does nothing for an empty pid or one already gone.
xt_stop_pid() {
  local pid=$1 i
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null; return 0; }
  kill -TERM "$pid" 2>/dev/null
  for ((i = 1; i <= 60; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

# Starts a private X server on a display it picks itself and exports DISPLAY;
# XT_XVFB_PID gets its pid. $1 is a folder for the server's log
# ($1/xvfb.log) and its display number ($1/display).
#
# -displayfd reports the number once the server accepts connections, so no
# two callers race for one display. -noreset: by default the server resets
# whenever its last client leaves (each xdotool call, xdpyinfo, a game that
# ended), which takes tens of milliseconds, and a client that connects
# meanwhile is dropped: the game then stops with "Error starting Allegro".
# Last, it waits until a client gets through, so that a server that is not
# usable shows up here and not as the game's own start-up error.
xt_start_xvfb() {
  local dir=$1 fdfile=$1/display i
  : >"$fdfile"
  Xvfb -displayfd 3 -noreset -screen 0 "$XT_SCREEN" -nolisten tcp "${XT_XVFB_OPTIONS[@]}" \
    3>"$fdfile" </dev/null >"$dir/xvfb.log" 2>&1 &
  XT_XVFB_PID=$!
  for ((i = 1; i <= 200; i++)); do
    grep -q '[0-9]' "$fdfile" 2>/dev/null && break
    kill -0 "$XT_XVFB_PID" 2>/dev/null || break
    sleep 0.05
  done
  if ! grep -q '[0-9]' "$fdfile"; then
    xt_stop_pid "$XT_XVFB_PID"
    XT_XVFB_PID=
    return 1
  fi
  # The whole line: the number and its newline.
  for ((i = 1; i <= 100; i++)); do
    [ "$(wc -l <"$fdfile")" -ge 1 ] && break
    sleep 0.05
  done
  export DISPLAY=:$(head -n1 "$fdfile" | tr -dc 0-9)
  for ((i = 1; i <= 100; i++)); do
    timeout 5 xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
  done
  return 0
}

# PATH without any folder that holds xmessage: Allegro's message box then
# prints to standard output and returns instead of waiting for a click.
xt_quiet_path() {
  local d out=
  local IFS=:
  for d in $PATH; do
    [ -n "$d" ] && [ ! -x "$d/xmessage" ] && out=${out:+$out:}$d
  done
  printf '%s' "$out"
}

# Makes $1 a HOME in which the game plays everything into the WAV file $2
# instead of a sound card, at real speed (the fragment size keeps ALSA's null
# device from draining faster than real time).
xt_sound_home() {
  mkdir -p "$1"
  cat >"$1/.asoundrc" <<ASOUND
pcm.!default { type plug slave { pcm { type file slave.pcm "null" file "$2" format "wav" } format S16_LE } }
ASOUND
  printf '[sound]\nalsa_fragsize = 441\n' >"$1/.allegrorc"
}

# Waits at most $2 seconds for a window named exactly $1 and prints its id;
# with a pid as $3, gives up (status 2) as soon as that process has ended.
# Status 1 when no such window came.
xt_wait_window() {
  local name=$1 limit=$2 pid=${3:-} i win
  for ((i = 1; i <= limit * 10; i++)); do
    win=$(timeout 5 xdotool search --name "^$name\$" 2>/dev/null | head -n1)
    [ -n "$win" ] && { printf '%s\n' "$win"; return 0; }
    [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null && return 2
    sleep 0.1
  done
  return 1
}

# Gives window $1 the keyboard focus. There is no window manager: without it
# keys go to the window under the pointer.
xt_focus() { timeout 5 xdotool windowfocus --sync "$1"; }

# Mouse at coordinates $2 $3 of window $1 (whatever its place on the root).
xt_move() { timeout 5 xdotool mousemove --window "$1" "$2" "$3"; }

# A whole click at $2 $3 of window $1, pressed and released over the same
# point, slow enough for a polling loop to see both.
xt_click() {
  xt_move "$1" "$2" "$3"
  xt_pause 0.1
  timeout 5 xdotool mousedown 1
  xt_pause 0.15
  timeout 5 xdotool mouseup 1
}

# Holds key $1 for $2 seconds (0.3 by default), across several game frames:
# the game reads key[] state, which a synthetic tap is too short to set.
xt_hold_key() {
  timeout 5 xdotool keydown "$1"
  xt_pause "${2:-0.3}"
  timeout 5 xdotool keyup "$1"
}

# A tap of key $1: it reaches the keyboard buffer (readkey) only.
xt_tap_key() { timeout 5 xdotool key "$1"; }

# What the X server shows, as a picture file $1 (needs ImageMagick's import);
# with a window id as $2, that window only.
xt_screenshot() { timeout 10 import -window "${2:-root}" "$1" 2>/dev/null; }
