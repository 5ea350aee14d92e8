#!/usr/bin/env bash
# The click of the buttons, heard in the captured sound output. The music is
# switched off first so that only clicks remain; then, on the options screen:
# two arrow clicks with sound on (two clicks heard), the sound switch turned
# off (its own click is heard: it sounds as the press begins), two arrow
# clicks with sound off (silent), the switch turned on again (silent: sound
# was off when it was pressed) and one more arrow click (heard). Every click
# is confirmed on the screen by its read-out, so a silent click is one that
# was taken but not heard.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

e2e_need_tool

e2e_launch_to_menu capture-sound
e2e_click 170 275
e2e_wait_screen 8 options is_options "Sound On" "Music On" 200 120

# Each step: a click, the screen it must lead to, then a quiet pause that
# keeps the clicks apart in the capture.
step() {
  # shellcheck disable=SC2086
  e2e_click $1
  shift
  e2e_wait_screen 8 options is_options "$@"
  sleep 1
}
step "455 115" "Sound On" "Music Off" 200 120
sleep 1.5
step "275 215" "Sound On" "Music Off" 210 120
step "275 215" "Sound On" "Music Off" 220 120
step "185 115" "Sound Off" "Music Off" 220 120
step "275 215" "Sound Off" "Music Off" 230 120
step "275 215" "Sound Off" "Music Off" 240 120
step "185 115" "Sound On" "Music Off" 240 120
step "275 215" "Sound On" "Music Off" 250 120
sleep 1

# Keys, not clicks, on the way out.
e2e_repeat_until_exit 25 e2e_hold_key Escape
e2e_expect_status 0
[ -s "$E2E_WAV" ] || e2e_fail "nothing was captured (no sound output opened?)"

# Split by quiet gaps of a second: the theme's short rests stay inside its
# burst, while the clicks, each 45 ms long, stand well apart.
"$E2E_TOOL" wav-bursts "$E2E_WAV" 1000 >"$E2E_TMP/bursts" || e2e_fail "cannot read the capture"
cat "$E2E_TMP/bursts"
# The theme is the last long burst; the clicks come after it, short ones.
clicks=$(awk '$1 == "burst" { if ($3 - $2 > 0.3) n = 0; else n++ } END { print n + 0 }' "$E2E_TMP/bursts")
music=$(awk '$1 == "burst" && $3 - $2 > 0.3 { n++ } END { print n + 0 }' "$E2E_TMP/bursts")
[ "$music" -gt 0 ] || e2e_fail "no theme was heard before the music was switched off"
[ "$clicks" = 4 ] ||
  e2e_fail "$clicks clicks heard after the music stopped, expected 4 (two, the switch turning sound off, one)"
# And the long silence (two silent clicks and the switch) before the last.
awk '$1 == "burst" { s[++n] = $2; e[n] = $3 } END { exit !(s[n] - e[n - 1] > 2.5) }' "$E2E_TMP/bursts" ||
  e2e_fail "clicks were heard while the sound was off"
echo "ok: clicks are heard while sound is on, and not while it is off"
