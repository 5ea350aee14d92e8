#!/usr/bin/env bash
# The benchmark command. Builds the game and the benchmark program if needed
# (in build-perf/ unless BUILD_DIR says otherwise), starts a private Xvfb,
# runs bench/skarn_bench (tick, frame, present, explosions, data files,
# start-up, name-entry idle), bench/measure_game.sh (CPU per screen and peak
# memory of the real game), bench/measure_scaled.sh (the running game and
# the X server at 1x, 2x and fullscreen on screens up to 3840x2160, each on
# an X server of that size; with WINDOWS_EXE naming the Windows game,
# bench/measure_scaled_windows.sh the same under Wine), bench/music_under_load.sh (the theme captured
# beside two CPU-bound processes, MUSIC_SECONDS long, 600 by default) and
# bench/startup_modules.sh (the first title frame with real modules) and
# bench/measure_latency.sh (a key press to the first frame that answers it,
# LATENCY_PRESSES of fire and of steering, 60 by default; with
# LATENCY_COMPARE naming another build's skarn, that build beside it), prints
# every figure beside its target with a PASS or FAIL mark, and stops the X
# server it started.
#
# Usage: bash bench/run.sh [google-benchmark flags...]
#   e.g. bash bench/run.sh --benchmark_filter=draw_screen
# Exit status: 0 when every figure that has a target meets it, 1 otherwise,
# 2 when something needed is missing.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-perf}
jobs=${JOBS:-2}

missing=
for tool in cmake Xvfb xdotool; do
  command -v "$tool" >/dev/null || missing="$missing $tool"
done
[ -f /usr/include/benchmark/benchmark.h ] || missing="$missing libbenchmark-dev"
[ -f /usr/include/X11/extensions/Xdamage.h ] || missing="$missing libxdamage-dev"
[ -f /usr/include/X11/extensions/XTest.h ] || missing="$missing libxtst-dev"
if [ -n "$missing" ]; then
  echo "bench/run.sh: missing:$missing (Debian: apt-get install cmake xvfb xdotool libbenchmark-dev libxdamage-dev libxtst-dev)" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || exit 2
fi
cmake --build "$build" -j "$jobs" --target skarn skarn_data skarn_bench skarn_e2e_tool skarn_latency_probe >"$build/bench-build.log" 2>&1 ||
  { tail -30 "$build/bench-build.log"; echo "bench/run.sh: build failed" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-bench.XXXXXX")
cleanup() {
  xt_stop_pid "$XT_XVFB_PID"
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private X server, usable once this returns.
xt_start_xvfb "$tmp" || { cat "$tmp/xvfb.log"; echo "bench/run.sh: Xvfb did not start" >&2; exit 2; }
xvfb_pid=$XT_XVFB_PID

# The game started by the start-up benchmark plays its theme into a file,
# and no message box may wait for a click.
bench_sound_home "$tmp/home" "$tmp/sound.wav"
quiet_path=$(bench_quiet_path)

export SKARN_FIGURES=$tmp/figures.tsv
: >"$SKARN_FIGURES"

echo "== benchmarks (bench/skarn_bench) =="
(cd "$tmp" && env HOME="$tmp/home" PATH="$quiet_path" "$build/bench/skarn_bench" \
  --benchmark_repetitions=5 --benchmark_report_aggregates_only=true "$@")
bench_status=$?

echo
echo "== the real game under Xvfb (bench/measure_game.sh) =="
SKARN_XSERVER_PID=$xvfb_pid bash "$root/bench/measure_game.sh" "$build/run/skarn" "$build/run"
game_status=$?

echo
echo "== a bigger picture: 1x, 2x and fullscreen (bench/measure_scaled.sh) =="
bash "$root/bench/measure_scaled.sh" "$build/run/skarn" "$build/run" "${SCALED_SECONDS:-10}" "${SCALED_ROUNDS:-2}"

# The Windows game, where WINDOWS_EXE names a build of it (its data files
# beside it): the same question under Wine.
if [ -n "${WINDOWS_EXE:-}" ]; then
  echo
  echo "== the Windows game under Wine: 1x, 2x and fullscreen (bench/measure_scaled_windows.sh) =="
  bash "$root/bench/measure_scaled_windows.sh" "$WINDOWS_EXE" "${SCALED_SECONDS:-10}" "${SCALED_ROUNDS:-2}"
fi

echo
echo "== how soon a key is answered (bench/measure_latency.sh) =="
bash "$root/bench/measure_latency.sh" "$build/run/skarn" "$build/run" "$build/bench/skarn_latency_probe" \
  "${LATENCY_PRESSES:-60}" "${LATENCY_COMPARE:-}"

echo
echo "== the theme under load, start-up with real modules (bench/music_under_load.sh, bench/startup_modules.sh) =="
tool=$build/tests/e2e/skarn_e2e_tool
bash "$root/bench/music_under_load.sh" "$build/run/skarn" "$build/run" "$tool" "${MUSIC_SECONDS:-600}"
bash "$root/bench/startup_modules.sh" "$build/run/skarn" "$build/run" "$tool" "$build/bench/skarn_first_frame_probe.so"

echo
echo "== every figure =="
printf '  %-46s %-14s %-16s %s\n' "figure" "measured" "target" "mark"
while IFS=$'\t' read -r what measured target mark; do
  printf '  %-46s %-14s %-16s %s\n' "$what" "$measured" "$target" "$mark"
done <"$SKARN_FIGURES"

failures=$(awk -F'\t' '$4 ~ /^FAIL/' "$SKARN_FIGURES" | wc -l)
if [ "$bench_status" -ne 0 ] || [ "$failures" -gt 0 ] || [ ! -s "$SKARN_FIGURES" ]; then
  echo "RESULT: $failures figure(s) miss their target (benchmark program status $bench_status, game script status $game_status)"
  exit 1
fi
echo "RESULT: every figure with a target meets it"
exit 0
