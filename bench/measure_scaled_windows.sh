#!/usr/bin/env bash
# What a bigger picture costs the Windows game under Wine: the running game
# (fire and thrust held) in a 1x window (1024x768 screen), a 2x window and
# fullscreen (1920x1080 screen, F11), each on an Xvfb of its own without a
# window manager. Measured in the same seconds: the game's process, Wine's
# server of the run's own prefix and the X server (CPU time from
# /proc/PID/stat, per cent of one core). The configurations take turns,
# ROUNDS times over, so a busy machine blurs them alike; the last lines give
# the ratios to 1x of the three together.
#
# Usage: bench/measure_scaled_windows.sh SKARN_EXE [SECONDS [ROUNDS]]
#   SKARN_EXE  the Windows game, its three data files beside it
#   SECONDS    length of each sample (default 10), ROUNDS (default 2)
# Makes its own Wine prefix (about 10 s, tests/support/wine.sh) and stops
# only what it started. With SKARN_FIGURES naming a file, the rows are also
# appended to it, tab-separated.
set -u
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/bench/lib.sh"

exe=$(realpath "${1:?usage: measure_scaled_windows.sh SKARN_EXE [SECONDS [ROUNDS]]}")
sample=${2:-10}
rounds=${3:-2}
ratio_limit=1.5

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-scaled-windows.XXXXXX")
state=$tmp/wine
export WINEPREFIX=$state/prefix
game_pid=
cleanup() {
  xt_stop_pid "$game_pid"
  [ ! -d "$WINEPREFIX" ] || wineserver -k 2>/dev/null
  xt_stop_pid "$XT_XVFB_PID"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$tmp/work"
cp "$exe" "$(dirname "$exe")"/{skarn2,graphics,sounds}.dat "$tmp/work/" || exit 2
hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }

# Wine's server of this run's prefix (none of another's).
wine_server_pid() {
  local p
  for p in $(pgrep -x 'wineserver64|wineserver'); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$p"; return; }
  done
}


# The game on a screen $1 (WxH), its window of $2 (WxH), up to the menu.
start_on() {
  XT_SCREEN=${1}x24
  xt_start_xvfb "$tmp" || { cat "$tmp/xvfb.log"; exit 2; }
  (cd "$tmp/work" && exec bash "$root/tests/support/wine.sh" "$state" ./skarn.exe) \
    </dev/null >"$tmp/stdout" 2>&1 &
  game_pid=$!
  # Wine keeps hidden windows of the same name too.
  win=
  for _ in $(seq 1 600); do
    win=$(timeout 5 xdotool search --onlyvisible --name '^Skarnovellarium$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    sleep 0.1
  done
  [ -n "$win" ] || { echo "measure_scaled_windows: no game window on $1" >&2; cat "$tmp/stdout" >&2; exit 1; }
  xt_focus "$win"
  wait_size "$2"
  sleep 1.5
  click 215 102  # Play Game
  sleep 1.5
}

stop_game() {
  xt_stop_pid "$game_pid"
  game_pid=
  wineserver -k 2>/dev/null
  xt_stop_pid "$XT_XVFB_PID"
  XT_XVFB_PID=
}

# One sample of a game started from the menu, fire and thrust held.
# Appends "game wineserver xserver" to file $1.
sample_game() {
  click 170 155  # Start Game
  sleep 1.5
  timeout 5 xdotool keydown space Up
  sleep 0.5
  local ws g0 w0 x0 t0 g1 w1 x1 t1
  ws=$(wine_server_pid)
  g0=$(cpu_ticks "$game_pid") w0=$(cpu_ticks "${ws:-0}") x0=$(cpu_ticks "$XT_XVFB_PID") t0=$(xt_now)
  sleep "$sample"
  g1=$(cpu_ticks "$game_pid") w1=$(cpu_ticks "${ws:-0}") x1=$(cpu_ticks "$XT_XVFB_PID") t1=$(xt_now)
  timeout 5 xdotool keyup space Up
  awk -v g=$((g1 - g0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v hz="$hz" -v a="$t0" -v b="$t1" \
    'BEGIN { d = hz * (b - a) / 100; printf "%.1f %.1f %.1f\n", g / d, w / d, x / d }' >>"$1"
}

configs=("1x window on 1024x768" "2x window on 1920x1080" "fullscreen 1920x1080 (2x)")
for round in $(seq 1 "$rounds"); do
  echo "round $round of $rounds" >&2
  start_on 1024x768 640x480
  [ $round -gt 1 ] || echo "the game's process: $(cat "/proc/$game_pid/comm")" >&2
  sample_game "$tmp/c0"
  stop_game
  start_on 1920x1080 1280x960
  sample_game "$tmp/c1"
  stop_game
  start_on 1920x1080 1280x960
  xt_hold_key F11 0.2
  wait_size 1920x1080
  sample_game "$tmp/c2"
  stop_game
done

row() { printf '  %-30s %-18s %-18s %-18s %s\n' "$1" "$2" "$3" "$4" "$5"; }
# A row of the figures file: what, measured, target, mark.
figure() {
  [ -n "${SKARN_FIGURES:-}" ] && printf 'Windows, %s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$SKARN_FIGURES"
  return 0
}
echo "The Windows game under Wine, fire and thrust held: per cent of one core, ${sample} s samples, $rounds rounds"
row "picture" "game (rounds: mean)" "wineserver" "X server" "together"
for i in "${!configs[@]}"; do
  read -r g w x t < <(awk '{ g += $1; w += $2; x += $3; n++ } END { printf "%.1f %.1f %.1f %.1f", g / n, w / n, x / n, (g + w + x) / n }' "$tmp/c$i")
  eval "total$i=$t"
  row "${configs[$i]}" "$(awk '{ printf "%s ", $1 }' "$tmp/c$i"): $g" "$w" "$x" "$t"
  figure "${configs[$i]}" "$t % core" "" -
done
failed=0
for i in 1 2; do
  eval "t=\$total$i"
  ratio=$(awk -v a="$t" -v b="$total0" 'BEGIN { printf "%.2f", a / b }')
  if awk -v r="$ratio" -v l="$ratio_limit" 'BEGIN { exit !(r <= l) }'; then mark=PASS; else mark=FAIL; failed=1; fi
  row "${configs[$i]} against 1x" "x $ratio" "" "<= x $ratio_limit" "$mark"
  figure "${configs[$i]} against 1x" "x $ratio" "<= x $ratio_limit" "$mark"
done
exit $failed
