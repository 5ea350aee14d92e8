#!/usr/bin/env bash
# How soon the real game answers a key: bench/latency_probe.c presses Space
# (fire) and Right and Left in turn (steer) at random moments in fresh games
# and times each press to the first frame on the display that shows the
# answer. The floor of a game of 100 ticks a second is the wait for the next
# tick (0 to 10 ms, 5 on average) plus drawing the frame and putting it on
# the screen (under a millisecond).
#
# Usage: bench/measure_latency.sh GAME RUN_DIR PROBE [PRESSES [OTHER_GAME]]
#   GAME        the skarn executable to measure
#   RUN_DIR     the folder holding its three generated data files
#   PROBE       the skarn_latency_probe executable
#   PRESSES     presses of each kind (default 60), ROUND_PRESSES (10) a game:
#               a ship that stands still lives about 20 s
#   OTHER_GAME  another build to compare with (an older one, say): the two
#               take turns game by game, so a busy machine blurs them alike
# With LATENCY_FULLSCREEN set, each game is played fullscreen (F11).
# Needs DISPLAY, an X server without a window manager (bench/run.sh gives it
# a private 1024x768 Xvfb), and xdotool. With SKARN_FIGURES naming a file,
# the rows are also appended to it, tab-separated. It stops only the games
# it started, by their pids.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage="usage: measure_latency.sh GAME RUN_DIR PROBE [PRESSES [OTHER_GAME]]"
game=$(realpath "${1:?$usage}")
run_dir=$(cd "${2:?$usage}" && pwd)
probe=$(realpath "${3:?$usage}")
presses=${4:-60}
other=${5:+$(realpath "$5")}
per_game=${ROUND_PRESSES:-10}
# The targets: the answer to fire on the screen within this many ms on
# average, and for 99 presses in 100.
mean_limit=10
p99_limit=20

[ -n "${DISPLAY:-}" ] || { echo "measure_latency: DISPLAY is not set" >&2; exit 2; }
[ -x "$probe" ] || { echo "measure_latency: no probe $probe (needs libxdamage-dev libxtst-dev)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-latency.XXXXXX")
game_pid=
cleanup() {
  xt_stop_pid "$game_pid"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bench_game_folder "$tmp/work" "$run_dir" || exit 2
bench_sound_home "$tmp/home" "$tmp/sound.wav"
game_path=$(bench_quiet_path)

row() {  # what, measured, target, mark
  printf '  %-46s %-14s %-16s %s\n' "$1" "$2" "$3" "$4"
  [ -n "${SKARN_FIGURES:-}" ] && printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$SKARN_FIGURES"
  return 0
}

# One round for build $1 (its results under $2): a game started to its
# start-game menu, a fresh game for fire and one for steering, then closed.
round() {
  local exe=$1 out=$2 fire_n=$3 steer_n=$4 win
  bench_start_game "$exe" measure_latency || return 1
  if [ -n "${LATENCY_FULLSCREEN:-}" ]; then
    xt_tap_key F11
    sleep 1
  fi
  bench_place_picture "$win"
  bench_click "$win" 215 102  # Play Game
  sleep 1.5
  local kind n
  for kind in fire steer; do
    n=$fire_n
    [ "$kind" = steer ] && n=$steer_n
    [ "$n" -gt 0 ] || continue
    bench_click "$win" 170 155  # Start Game
    sleep 1
    "$probe" "$win" "$kind" "$n" "$RANDOM" >>"$out.$kind"
    xt_hold_key Escape
    sleep 0.5
    xt_tap_key y
    sleep 1
  done
  xt_stop_pid "$game_pid"
  game_pid=
}

# "mean median p90 p99 max answered missed" of the lines of file $1.
summary() {
  grep -v miss "$1" | sort -g | awk -v missed="$(grep -c miss "$1")" '
    { v[NR] = $1; sum += $1 }
    function rank(p,  i) { i = int(p * NR + 0.999999); if (i < 1) i = 1; return v[i] }
    END {
      if (NR == 0) { print "- - - - - 0", missed; exit }
      printf "%.1f %.1f %.1f %.1f %.1f %d %d\n", sum / NR, rank(0.5), rank(0.9), rank(0.99), v[NR], NR, missed
    }'
}

builds=("$game")
[ -n "$other" ] && builds+=("$other")
for b in "${!builds[@]}"; do : >"$tmp/b$b.fire"; : >"$tmp/b$b.steer"; done
done_presses=0
while [ "$done_presses" -lt "$presses" ]; do
  n=$((presses - done_presses < per_game ? presses - done_presses : per_game))
  for b in "${!builds[@]}"; do
    round "${builds[$b]}" "$tmp/b$b" "$n" "$n" || exit 1
  done
  done_presses=$((done_presses + n))
done

echo "From a key press to the first frame showing the answer, ms ($presses presses each, $per_game a game)"
echo "  load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
row "latency floor: next tick + frame" "5 mean, 10 max" - "(0-10 ms to the tick, <1 ms to draw)"
# PASS when figure $1 is a number at most $2.
mark() { awk -v m="$1" -v t="$2" 'BEGIN { exit !(m ~ /^[0-9.]+$/ && m + 0 <= t) }' && echo PASS || echo FAIL; }

for b in "${!builds[@]}"; do
  label=
  [ "$b" -gt 0 ] && label=" (OTHER_GAME)"
  for kind in fire steer; do
    read -r mean median p90 p99 max answered missed < <(summary "$tmp/b$b.$kind")
    what="$kind latency$label"
    if [ "$kind$b" = fire0 ]; then
      row "$what, mean" "$mean ms" "<= $mean_limit ms" "$(mark "$mean" $mean_limit)"
      row "$what, p99" "$p99 ms" "<= $p99_limit ms" "$(mark "$p99" $p99_limit)"
    else
      row "$what, mean" "$mean ms" - -
      row "$what, p99" "$p99 ms" - -
    fi
    # A target of "-", never "": bench/run.sh's table reads tab-separated
    # fields, and two tabs in a row would run together.
    row "$what, median / p90 / max" "$median / $p90 / $max" - "$answered answered, $missed missed"
  done
done
exit 0
