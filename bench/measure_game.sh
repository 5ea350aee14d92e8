#!/usr/bin/env bash
# Plays the real game like a person with xdotool and measures what each
# screen costs: the CPU time of the whole process (all its threads, from
# /proc/PID/stat) over a few seconds on the title screen, the start-game
# menu, a button held down, the options, the high scores, the credits, a
# running game, the pause, the save dialog and the quit question; then the
# game's peak resident memory (VmHWM). The theme plays throughout, into a
# WAV file instead of a sound card, so the mixing costs what it costs a
# player.
#
# Usage: bench/measure_game.sh GAME RUN_DIR [SECONDS]
#   GAME     the skarn executable to measure (any build of it)
#   RUN_DIR  the folder holding its three generated data files
#   SECONDS  length of each CPU sample (default 6)
# Needs DISPLAY (bench/run.sh gives it a private Xvfb) and xdotool. With
# SKARN_XSERVER_PID naming that X server's pid, what the X server spends on
# the game's drawing in the same seconds is shown beside each figure, as is
# the share of the game's main thread, where all of the game's own code runs
# (the rest is the library's input, timer and sound threads). The target
# applies to the whole game process. With SKARN_FIGURES naming a
# file, the rows are also appended to it, tab-separated. With SKARN_SHOTS
# naming a folder, a screenshot of each measured screen lands there (needs
# ImageMagick's import), to see that each figure is of the screen it names.
# It stops only the game it started, by its pid.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

game=${1:?usage: measure_game.sh GAME RUN_DIR [SECONDS]}
run_dir=${2:?usage: measure_game.sh GAME RUN_DIR [SECONDS]}
sample=${3:-6}
idle_limit=5     # per cent of one core
memory_limit=40  # MiB

[ -n "${DISPLAY:-}" ] || { echo "measure_game: DISPLAY is not set" >&2; exit 2; }
command -v xdotool >/dev/null || { echo "measure_game: xdotool is missing" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-measure.XXXXXX")
game_pid=
failed=0

cleanup() {
  xt_stop_pid "$game_pid"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bench_game_folder "$tmp/work" "$(cd "$run_dir" && pwd)" || exit 2
# Everything the game plays goes to a file; no message box may wait.
bench_sound_home "$tmp/home" "$tmp/sound.wav"
game_path=$(bench_quiet_path)

ticks_per_second=$(getconf CLK_TCK)

row() {  # what, measured, target, mark
  printf '  %-46s %-14s %-16s %s\n' "$1" "$2" "$3" "$4"
  [ -n "${SKARN_FIGURES:-}" ] && printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$SKARN_FIGURES"
  return 0
}

alive() { kill -0 "$game_pid" 2>/dev/null; }

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/${1:-$game_pid}/stat"; }
xserver=${SKARN_XSERVER_PID:-}
[ -n "$xserver" ] && [ ! -r "/proc/$xserver/stat" ] && xserver=
now() { xt_now; }

# Clock ticks $1 between the times $2 and $3, in per cent of one core.
percent() {
  awk -v c="$1" -v hz="$ticks_per_second" -v a="$2" -v b="$3" \
    'BEGIN { printf "%.1f", 100 * c / hz / (b - a) }'
}

# CPU of the whole game over one sample, in per cent of one core. A target
# of "" means a figure without one (the running game draws flat out).
# A third argument is a target for the X server's share in the same seconds.
measure() {
  local what=$1 target=$2 xtarget=${3:-} t0 c0 t1 c1 pct mark
  if ! alive; then
    row "$what" "no figure" "${target:+< $target % core}" "FAIL (the game ended)"
    failed=1
    return
  fi
  local x0=0 x1=0 xpct= m0 m1 mpct
  [ -n "$xserver" ] && x0=$(cpu_ticks "$xserver")
  m0=$(cpu_ticks "$game_pid/task/$game_pid")
  c0=$(cpu_ticks); t0=$(now)
  sleep "$sample"
  alive || { row "$what" "no figure" "${target:+< $target % core}" "FAIL (the game ended)"; failed=1; return; }
  c1=$(cpu_ticks); t1=$(now)
  m1=$(cpu_ticks "$game_pid/task/$game_pid")
  [ -n "$xserver" ] && x1=$(cpu_ticks "$xserver")
  pct=$(percent "$((c1 - c0))" "$t0" "$t1")
  mpct=$(percent "$((m1 - m0))" "$t0" "$t1")
  [ -n "$xserver" ] && xpct=$(percent "$((x1 - x0))" "$t0" "$t1")
  if [ -z "$target" ]; then
    mark=-
  elif awk -v p="$pct" -v t="$target" 'BEGIN { exit !(p < t) }'; then
    mark=PASS
  else
    mark=FAIL
    failed=1
  fi
  if [ -n "$xtarget" ] && [ -n "$xpct" ] && ! awk -v p="$xpct" -v t="$xtarget" 'BEGIN { exit !(p <= t) }'; then
    mark="FAIL (X server over $xtarget %)"
    failed=1
  fi
  row "$what" "$pct % core" "${target:+< $target % core}" \
    "$mark (main thread $mpct${xpct:+, X server $xpct})"
  shot "$what"
}

shots=0
shot() {
  [ -n "${SKARN_SHOTS:-}" ] && command -v import >/dev/null || return 0
  shots=$((shots + 1))
  mkdir -p "$SKARN_SHOTS"
  local name=${1%%,*}
  name=${name//[^A-Za-z0-9-]/_}
  xt_screenshot "$SKARN_SHOTS/$(printf '%02d' $shots)-$name.png" "$win"
  return 0
}

move() { xt_move "$win" "$1" "$2"; }
click() { xt_click "$win" "$1" "$2"; }
hold_key() { xt_hold_key "$1"; }  # long enough for the game's key[] array to see it
tap_key() { xt_tap_key "$1"; }    # reaches the keyboard buffer only

bench_start_game "$game" measure_game || exit 1

echo "CPU of the whole game process, ${sample} s a sample (game: $game)"
printf '  %-46s %-14s %-16s %s\n' "screen" "measured" "target" "mark"
measure "title screen, idle" $idle_limit

click 215 102   # Play Game
sleep 1.5
measure "start-game menu, idle" $idle_limit

move 470 275    # Previous Menu, held down, then released off the button
sleep 0.2
timeout 5 xdotool mousedown 1
sleep 0.5
measure "a menu button held down" $idle_limit
move 470 380
sleep 0.2
timeout 5 xdotool mouseup 1
sleep 0.5

click 170 275   # Game Options
sleep 1.5
measure "options screen, idle" $idle_limit
click 320 415   # E x i t
sleep 1.5

click 470 155   # View High Scores
sleep 1
measure "high-score screen, idle" $idle_limit
click 200 435   # E x i t
sleep 1

click 320 215   # Credits: redraws every two retraces by design
sleep 1.5
measure "credits, scrolling (paced by vsync)" ""
tap_key a
sleep 2

click 170 155   # Start Game
sleep 1
# Fire and thrust held through the sample: one frame a tick, rocks moving.
timeout 5 xdotool keydown space Up
sample_was=$sample
sample=10
measure "game running, fire and thrust held (X <= 3 %)" 6 3
sample=$sample_was
timeout 5 xdotool keyup space Up

hold_key p
sleep 0.5
measure "game paused" $idle_limit
hold_key c
sleep 0.5

hold_key F5     # the save dialog (the library's file selector)
sleep 1
measure "save dialog (the library's file selector)" ""
tap_key Escape
sleep 1

hold_key Escape
sleep 0.5
measure "quit question waiting for y/n" $idle_limit

if alive; then
  hwm_kib=$(awk '/^VmHWM:/ { print $2 }' "/proc/$game_pid/status")
  mib=$(awk -v k="$hwm_kib" 'BEGIN { printf "%.1f", k / 1024 }')
  if awk -v m="$mib" -v t="$memory_limit" 'BEGIN { exit !(m < t) }'; then mark=PASS; else mark=FAIL; failed=1; fi
  row "peak resident memory of a game (VmHWM)" "$mib MiB" "< $memory_limit MiB" "$mark"
else
  row "peak resident memory of a game (VmHWM)" "no figure" "< $memory_limit MiB" "FAIL (the game ended)"
  failed=1
fi
tap_key y       # answers the question: the game ends; the process is stopped below
exit $failed
