#!/usr/bin/env bash
# The theme is heard: with the sound output captured to a WAV file, music
# starts within a few seconds of the title screen appearing and goes on
# playing, as libxmp renders the module, without a jump. When the THEME
# object of sounds.dat is not a module, the game runs and ends normally, and
# the capture stays silent.
#
# Usage: theme_music.sh module | not-module
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mode=${1:?module or not-module}
e2e_need_tool
command -v sox >/dev/null || e2e_fail "sox is not installed"

e2e_start_xvfb
e2e_data_files_except
if [ "$mode" = not-module ]; then
  seq 1 3000 >"$E2E_TMP/not-a-module"
  "$E2E_TOOL" dat-edit "$E2E_DATA_DIR/sounds.dat" "$E2E_WORK/sounds.dat" \
    replace THEME "$E2E_TMP/not-a-module" || e2e_fail "could not replace THEME"
fi
e2e_capture_sound

e2e_start_game
e2e_find_window 20
# The first F10 that writes a screenshot is read by the title loop: the title
# is on the screen by then (within the length of one key hold).
e2e_screenshot_title 20
title_time=$E2E_SHOT_TIME
sleep 4
e2e_repeat_until_exit 20 e2e_hold_key Escape
e2e_expect_status 0

[ -s "$E2E_WAV" ] || e2e_fail "nothing was captured (no sound output opened?)"
# "stat" figures of the capture, or of a part of it: sox_stat FIELD [trim args]
sox_stat() {
  local field=$1
  shift
  timeout 30 sox "$E2E_WAV" -n ${1:+trim "$@"} stat 2>&1 | awk -v f="$field" -F: '$1 ~ f { gsub(/ /, "", $2); print $2 }'
}
length=$(timeout 10 soxi -D "$E2E_WAV")
e2e_lt 3 "$length" || e2e_fail "only $length s of sound captured"
# The capture runs in real time and ends when the game closes its sound
# output on the way out, so the title's place in it is counted back from
# the end.
title_at=$(awk -v l="$length" -v e="$E2E_GAME_END" -v t="$title_time" 'BEGIN { printf "%.2f", l - (e - t) }')
e2e_log "captured $length s; the title is at $title_at s"

if [ "$mode" = not-module ]; then
  peak=$(sox_stat 'Maximum amplitude')
  e2e_log "peak amplitude $peak"
  e2e_lt "$peak" 0.001 || e2e_fail "sound was heard ($peak peak) though THEME is no module"
  echo "ok: a THEME that is no module plays nothing, and the game ends normally"
  exit 0
fi

# Where the first sound begins: sox drops the leading silence.
timeout 30 sox "$E2E_WAV" "$E2E_TMP/trimmed.wav" silence 1 0.02 0.1% ||
  e2e_fail "sox could not trim the capture"
first=$(awk -v l="$length" -v r="$(soxi -D "$E2E_TMP/trimmed.wav")" 'BEGIN { printf "%.2f", l - r }')
e2e_log "first sound at $first s"
e2e_lt "$first" "$(awk -v t="$title_at" 'BEGIN { print t + 3 }')" ||
  e2e_fail "no sound until $first s, more than 3 s after the title appeared at $title_at s"

# And the music keeps going: the three seconds after the title are loud
# throughout, not one blip.
for start in 0.5 1.5 2.5; do
  from=$(awk -v t="$title_at" -v s="$start" 'BEGIN { printf "%.2f", (t + s < 0 ? 0 : t + s) }')
  rms=$(sox_stat 'RMS *amplitude' "$from" 1)
  e2e_log "RMS from $from s for 1 s: $rms"
  e2e_lt 0.002 "$rms" || e2e_fail "silence ($rms RMS) from $from s, after the title appeared"
done
# And it is the theme as libxmp plays it, from the top, without a repeated,
# skipped or garbled stretch (the stream keeps 650 ms ahead, so a busy
# machine does not make it stutter).
"$E2E_TOOL" wav-music "$E2E_WAV" "$E2E_WORK/sounds.dat#THEME" >"$E2E_TMP/music" 2>&1 ||
  { cat "$E2E_TMP/music"; e2e_fail "the capture is not the theme played without a jump"; }
e2e_log "$(tail -n1 "$E2E_TMP/music")"
echo "ok: the theme is heard from $first s, the title appeared at $title_at s"
