#!/usr/bin/env bash
# How much the THEME module delays start-up: the first title frame (the
# moment the title picture stands drawn, reported by the first-frame probe)
# with a THEME that is no module, with the shortest and with the longest of a
# set of real tracker modules from Debian game packages (fetched here with
# apt-get download into a temporary folder, never kept), launches
# alternating, medians of each. Then, with the longest module, when the
# theme is first heard after that first frame (the sound captured to a WAV
# file, as the end-to-end tests do).
#
# Usage: bench/startup_modules.sh GAME RUN_DIR TOOL PROBE [ROUNDS]
#   GAME the skarn executable; RUN_DIR its data files; TOOL skarn_e2e_tool
#   (dat-edit, mod-seconds, wav-bursts); PROBE skarn_first_frame_probe.so;
#   ROUNDS launches of each kind (default 5).
# Needs DISPLAY and xdotool, and apt-get that can download. With
# SKARN_MODULES naming a folder of modules, nothing is downloaded. With
# SKARN_FIGURES naming a file, the figures are appended to it.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

game=${1:?usage: startup_modules.sh GAME RUN_DIR TOOL PROBE [ROUNDS]}
run_dir=$(cd "${2:?run dir}" && pwd)
tool=${3:?skarn_e2e_tool}
probe=$(cd "$(dirname "${4:?first-frame probe}")" && pwd)/$(basename "$4")
rounds=${5:-5}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
[ -n "${DISPLAY:-}" ] || { echo "startup_modules: DISPLAY is not set" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-modules.XXXXXX")
game_pid=
cleanup() {
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then kill -KILL "$game_pid" 2>/dev/null; fi
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

row() {
  printf '  %-46s %-14s %-16s %s\n' "$1" "$2" "$3" "$4"
  [ -n "${SKARN_FIGURES:-}" ] && printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" >>"$SKARN_FIGURES"
  return 0
}

# The modules: packages of games unlike ours that ship tracker music.
modules=${SKARN_MODULES:-}
if [ -z "$modules" ]; then
  modules=$tmp/modules
  mkdir -p "$tmp/debs" "$modules"
  (cd "$tmp/debs" && timeout 300 apt-get download pingus-data tecnoballz-data) >"$tmp/apt.log" 2>&1 ||
    { cat "$tmp/apt.log"; echo "startup_modules: apt-get download failed" >&2; exit 2; }
  for deb in "$tmp/debs"/*.deb; do dpkg-deb -x "$deb" "$tmp/debs/tree"; done
  find "$tmp/debs/tree" -type f \( -iname '*.mod' -o -iname '*.s3m' -o -iname '*.xm' -o -iname '*.it' \) \
    -exec cp {} "$modules/" \;
fi
: >"$tmp/lengths"
for m in "$modules"/*; do
  s=$("$tool" mod-seconds "$m" 2>/dev/null) && printf '%s\t%s\n' "$s" "$m" >>"$tmp/lengths"
done
[ -s "$tmp/lengths" ] || { echo "startup_modules: no module found" >&2; exit 2; }
sort -n "$tmp/lengths" >"$tmp/sorted"
short=$(head -n1 "$tmp/sorted" | cut -f2); short_s=$(head -n1 "$tmp/sorted" | cut -f1)
long=$(tail -n1 "$tmp/sorted" | cut -f2); long_s=$(tail -n1 "$tmp/sorted" | cut -f1)
echo "$(wc -l <"$tmp/sorted") modules; shortest $short_s s ($(basename "$short")), longest $long_s s ($(basename "$long"))"

# One working folder per THEME, each with its own sounds.dat.
seq 1 3000 >"$tmp/not-a-module"
for kind in none short long; do
  case $kind in none) theme=$tmp/not-a-module ;; short) theme=$short ;; long) theme=$long ;; esac
  mkdir -p "$tmp/$kind"
  ln -s "$run_dir/skarn2.dat" "$tmp/$kind/skarn2.dat"
  ln -s "$run_dir/graphics.dat" "$tmp/$kind/graphics.dat"
  "$tool" dat-edit "$run_dir/sounds.dat" "$tmp/$kind/sounds.dat" replace THEME "$theme" >/dev/null ||
    { echo "startup_modules: cannot replace THEME" >&2; exit 2; }
done
bench_sound_home "$tmp/home" "$tmp/sound.wav"
quiet_path=$(bench_quiet_path)

# Milliseconds from the launch to the first title frame, or nothing.
launch() {
  local start=${EPOCHREALTIME/./} drawn
  : >"$tmp/probe"
  (cd "$tmp/$1" && exec timeout 60 env HOME="$tmp/home" PATH="$quiet_path" LD_PRELOAD="$probe" \
    SKARN_PROBE_FD=3 "$game" 3>"$tmp/probe" </dev/null >/dev/null 2>&1)
  drawn=$(awk '{ print $2 }' "$tmp/probe")
  [ -n "$drawn" ] && awk -v a="$start" -v b="$drawn" 'BEGIN { printf "%.1f\n", (b / 1000 - a) / 1000 }'
}
# The order turns each round, so no kind always comes first.
order=(none short long)
for _ in $(seq 1 "$rounds"); do
  for kind in "${order[@]}"; do launch "$kind" >>"$tmp/ms-$kind"; sleep 0.3; done
  order=("${order[1]}" "${order[2]}" "${order[0]}")
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
none_ms=$(median "$tmp/ms-none")
[ -n "$none_ms" ] || { echo "startup_modules: the game reported no title frame" >&2; exit 1; }
row "first title frame, THEME no module" "$none_ms ms" "-" "- (median of $rounds)"
failed=0
for kind in short long; do
  ms=$(median "$tmp/ms-$kind")
  secs=$short_s; [ "$kind" = long ] && secs=$long_s
  ratio=$(awk -v a="${ms:-0}" -v b="$none_ms" 'BEGIN { printf "%+.0f", 100 * (a / b - 1) }')
  if [ -n "$ms" ] && awk -v a="$ms" -v b="$none_ms" 'BEGIN { exit !(a <= 1.15 * b) }'; then mark=PASS; else mark=FAIL; failed=1; fi
  row "first title frame, THEME a ${secs}-s module" "${ms:-none} ms" "<= +15 %" "$mark ($ratio %)"
done

# When the longest module is first heard: the game plays the title for a
# few seconds into the capture and is ended with Esc; the title's place in
# the capture is counted back from the game's end.
(cd "$tmp/long" && exec env HOME="$tmp/home" PATH="$quiet_path" LD_PRELOAD="$probe" SKARN_PROBE_FD=3 \
  SKARN_PROBE_GO_ON=1 "$game" 3>"$tmp/probe" </dev/null >/dev/null 2>&1) &
game_pid=$!
win=$(bench_game_window "$game_pid")
sleep 4
[ -n "$win" ] && bench_leave_title "$game_pid" "$win"
kill -TERM "$game_pid" 2>/dev/null  # only if Esc did not end it
wait "$game_pid" 2>/dev/null
ended=${EPOCHREALTIME/./}
game_pid=
title=$(awk '{ print $2 }' "$tmp/probe")
# Any sample off zero is music: the silent stream is exactly zero.
"$tool" wav-bursts "$tmp/sound.wav" 300 8 >"$tmp/bursts"
heard=$(awk -v len="$(awk '/^length/ { print $2 }' "$tmp/bursts")" -v e="$ended" -v t="$title" \
  '/^burst/ && !done { at = len - (e / 1e6 - t / 1e9); printf "%.2f", $2 - at; done = 1 }' "$tmp/bursts")
if [ -n "$heard" ] && awk -v h="$heard" 'BEGIN { exit !(h <= 1.0) }'; then mark=PASS; else mark=FAIL; failed=1; fi
row "theme heard after the first title frame" "${heard:-never} s" "<= 1 s" "$mark (the ${long_s}-s module)"
exit $failed
