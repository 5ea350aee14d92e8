#!/usr/bin/env bash
# What a bigger picture costs: the running game (fire and thrust held) shown
# at 1x, in a 2x window and fullscreen on a 1920x1080 screen, and fullscreen
# on 2560x1440 and 3840x2160, the game process and the X server measured in
# the same seconds (CPU time from /proc/PID/stat, per cent of one core). The
# configurations take turns, ROUNDS times over, so a busy machine blurs them
# alike; each line gives every round and the mean, and the last lines the
# ratios to 1x of the game and the X server together.
#
# Usage: bench/measure_scaled.sh GAME RUN_DIR [SECONDS [ROUNDS]]
#   GAME     the skarn executable to measure
#   RUN_DIR  the folder holding its three generated data files
#   SECONDS  length of each sample (default 10), ROUNDS (default 2)
# Starts an Xvfb of each screen size itself (no DISPLAY needed) and stops
# only what it started. With SKARN_FIGURES naming a file, the rows are also
# appended to it, tab-separated.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

game=$(realpath "${1:?usage: measure_scaled.sh GAME RUN_DIR [SECONDS [ROUNDS]]}")
run_dir=$(cd "${2:?usage: measure_scaled.sh GAME RUN_DIR [SECONDS [ROUNDS]]}" && pwd)
sample=${3:-10}
rounds=${4:-2}
# The target: a bigger picture on 1920x1080 costs the game and the X server
# together at most this many times what 1x costs.
ratio_limit=1.5

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-scaled.XXXXXX")
game_pid=
cleanup() {
  xt_stop_pid "$game_pid"
  xt_stop_pid "$XT_XVFB_PID"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bench_game_folder "$tmp/work" "$run_dir" || exit 2
bench_sound_home "$tmp/home" "$tmp/sound.wav"
game_path=$(bench_quiet_path)
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }


# One sample of a game started from the menu, fire and thrust held; the
# game is then quit back to the menu. Appends "game xserver" to file $1.
sample_game() {
  click 170 155  # Start Game
  sleep 1.5
  timeout 5 xdotool keydown space Up
  sleep 0.5
  local g0 x0 t0 g1 x1 t1
  g0=$(cpu_ticks "$game_pid")
  x0=$(cpu_ticks "$XT_XVFB_PID")
  t0=$(xt_now)
  sleep "$sample"
  g1=$(cpu_ticks "$game_pid")
  x1=$(cpu_ticks "$XT_XVFB_PID")
  t1=$(xt_now)
  timeout 5 xdotool keyup space Up
  awk -v g=$((g1 - g0)) -v x=$((x1 - x0)) -v hz="$hz" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.1f %.1f\n", 100 * g / hz / (b - a), 100 * x / hz / (b - a) }' >>"$1"
  xt_hold_key Escape
  sleep 0.5
  xt_tap_key y
  sleep 1.5
}

# A game on a screen $1 (WxH) up to its start-game menu.
start_on() {
  XT_SCREEN=${1}x24
  xt_start_xvfb "$tmp" || { cat "$tmp/xvfb.log"; exit 2; }
  bench_start_game "$game" "measure_scaled on $1" || exit 1
  place_picture
  click 215 102  # Play Game
  sleep 1.5
}

stop_game() {
  xt_stop_pid "$game_pid"
  game_pid=
  xt_stop_pid "$XT_XVFB_PID"
  XT_XVFB_PID=
}

configs=("1x, 640x480 window on 1920x1080" "2x window on 1920x1080" "fullscreen 1920x1080 (2x)"
  "fullscreen 2560x1440 (3x)" "fullscreen 3840x2160 (4x)")
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds" >&2
  start_on 1920x1080
  timeout 5 xdotool windowsize "$win" 640 480
  wait_size 640x480
  sample_game "$tmp/c0"
  timeout 5 xdotool windowsize "$win" 1280 960
  wait_size 1280x960
  sample_game "$tmp/c1"
  xt_tap_key F11
  wait_size 1920x1080
  sample_game "$tmp/c2"
  stop_game
  n=3
  for screen in 2560x1440 3840x2160; do
    start_on "$screen"
    xt_tap_key F11
    wait_size "$screen"
    sample_game "$tmp/c$n"
    stop_game
    n=$((n + 1))
  done
done

row() {
  printf '  %-40s %-22s %-22s %s\n' "$1" "$2" "$3" "$4"
  [ -n "${SKARN_FIGURES:-}" ] && printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$SKARN_FIGURES"
  return 0
}
echo "The running game, fire and thrust held: per cent of one core, ${sample} s samples, $rounds rounds"
printf '  %-40s %-22s %-22s %s\n' "picture" "game (rounds: mean)" "X server" "together"
for i in "${!configs[@]}"; do
  read -r g x t < <(awk '{ g += $1; x += $2; n++ } END { printf "%.1f %.1f %.1f", g / n, x / n, (g + x) / n }' "$tmp/c$i")
  eval "total$i=$t"
  row "${configs[$i]}" "$(awk '{ printf "%s ", $1 }' "$tmp/c$i"): $g" "$(awk '{ printf "%s ", $2 }' "$tmp/c$i"): $x" "$t"
done
failed=0
for i in 1 2; do
  eval "t=\$total$i"
  ratio=$(awk -v a="$t" -v b="$total0" 'BEGIN { printf "%.2f", a / b }')
  if awk -v r="$ratio" -v l="$ratio_limit" 'BEGIN { exit !(r <= l) }'; then mark=PASS; else mark=FAIL; failed=1; fi
  row "${configs[$i]} against 1x" "x $ratio" "<= x $ratio_limit" "$mark"
done
exit $failed
