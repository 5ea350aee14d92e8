#!/usr/bin/env bash
# Plays the title's theme for a while beside two CPU-bound processes (both
# cores busy, same priority as the game), captures the game's sound to a WAV
# file and counts, with skarn_e2e_tool wav-music, every repeated, dropped or
# garbled block against libxmp's own rendering of the THEME bytes.
#
# Usage: bench/music_under_load.sh GAME RUN_DIR TOOL [SECONDS [BUSY]]
#   GAME     the skarn executable; RUN_DIR the folder of its data files
#   TOOL     skarn_e2e_tool (its wav-music command is the checker)
#   SECONDS  how long the title plays (default 600)
#   BUSY     how many CPU-bound processes run beside it (default 2)
# Needs DISPLAY (bench/run.sh gives it a private Xvfb) and xdotool. With
# SKARN_FIGURES naming a file, the figure is appended to it, tab-separated.
# SKARN_KEEP_WAV=PATH keeps the capture. It stops only what it started.
set -u
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

game=${1:?usage: music_under_load.sh GAME RUN_DIR TOOL [SECONDS [BUSY]]}
run_dir=${2:?run dir}
tool=${3:?skarn_e2e_tool}
seconds=${4:-600}
busy=${5:-2}
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")
run_dir=$(cd "$run_dir" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "music_under_load: DISPLAY is not set" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-music.XXXXXX")
game_pid=
busy_pids=()
cleanup() {
  local p
  for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  if [ -n "$game_pid" ] && kill -0 "$game_pid" 2>/dev/null; then
    kill -KILL "$game_pid" 2>/dev/null
  fi
  [ -n "$game_pid" ] && wait "$game_pid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

bench_game_folder "$tmp/work" "$run_dir" || exit 2
bench_sound_home "$tmp/home" "$tmp/sound.wav"

for _ in $(seq 1 "$busy"); do
  sh -c 'while :; do :; done' &
  busy_pids+=($!)
done

(cd "$tmp/work" && exec env HOME="$tmp/home" PATH="$(bench_quiet_path)" "$game") \
  </dev/null >"$tmp/stdout" 2>"$tmp/stderr" &
game_pid=$!
win=$(bench_game_window "$game_pid")
[ -n "$win" ] || { echo "music_under_load: the game's window did not appear" >&2; exit 1; }

sleep "$seconds"
kill -0 "$game_pid" 2>/dev/null || { echo "music_under_load: the game ended early" >&2; exit 1; }
bench_leave_title "$game_pid" "$win"
kill -TERM "$game_pid" 2>/dev/null  # only if Esc did not end it
wait "$game_pid" 2>/dev/null
game_pid=
for p in "${busy_pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
busy_pids=()

[ -n "${SKARN_KEEP_WAV:-}" ] && cp "$tmp/sound.wav" "$SKARN_KEEP_WAV"
"$tool" wav-music "$tmp/sound.wav" "$run_dir/sounds.dat#THEME" >"$tmp/check" 2>&1
status=$?
sed 's/^/  /' "$tmp/check" | tail -n 25
counts=$(awk '/^repeats / { print $2 + $4 + $6 }' "$tmp/check")
what="music: repeats+drops+garbled, ${seconds} s title, $busy busy"
if [ "$status" -eq 0 ] && [ "$counts" = 0 ]; then mark=PASS; else mark=FAIL; fi
printf '  %-46s %-14s %-16s %s\n' "$what" "${counts:-none}" "0" "$mark"
[ -n "${SKARN_FIGURES:-}" ] && printf '%s\t%s\t%s\t%s\n' "$what" "${counts:-none}" "0" "$mark" >>"$SKARN_FIGURES"
[ "$mark" = PASS ]
