#!/usr/bin/env bash
# The options screen as a player works it, with a working sound output (so
# it opens on "Sound On", "Music On", 200 and 120): each click on a switch
# changes its caption, each arrow moves its read-out by 10 and stops at 0 and
# 250, and the settings are still there when the screen is opened again.
# music-steps: twenty clicks on the music's arrows, then Music Off and On,
# with sound effects off, all heard in the captured sound: from the theme's
# start on, skarn_e2e_tool wav-levels finds the theme throughout, played from
# its top at each start, its level changing once a click and nowhere else,
# with no stretch garbled, repeated or skipped.
#
# Usage: menus_options.sh switches | sound-volume | music-volume | music-steps
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

mode=${1:?switches, sound-volume, music-volume or music-steps}
e2e_need_tool

# The middles of the controls (their boxes are named in src/ui/ui.h).
SOUND_SWITCH=$(box_centre "${OPTIONS_SOUND_SWITCH[@]}")
MUSIC_SWITCH=$(box_centre "${OPTIONS_MUSIC_SWITCH[@]}")
SOUND_DOWN=$(box_centre "${OPTIONS_SOUND_DOWN[@]}")
SOUND_UP=$(box_centre "${OPTIONS_SOUND_UP[@]}")
MUSIC_DOWN=$(box_centre "${OPTIONS_MUSIC_DOWN[@]}")
MUSIC_UP=$(box_centre "${OPTIONS_MUSIC_UP[@]}")

# Current state, as the screen must show it.
sound=On music=On svol=200 mvol=120
shows_state() { e2e_wait_screen 8 options is_options "Sound $sound" "Music $music" "$svol" "$mvol"; }

# Clicks a control, sets the state it must lead to, and waits for it.
# click_to "x y" VAR=VALUE...
click_to() {
  local at=$1
  shift
  # shellcheck disable=SC2086
  e2e_click $at
  local assignment
  for assignment in "$@"; do eval "$assignment"; done
  shows_state
}

e2e_launch_to_menu capture-sound
e2e_click 170 275
shows_state

case $mode in
  switches)
    click_to "$SOUND_SWITCH" sound=Off
    click_to "$SOUND_SWITCH" sound=On
    click_to "$MUSIC_SWITCH" music=Off
    click_to "$SOUND_SWITCH" sound=Off
    click_to "$MUSIC_SWITCH" music=On
    click_to "$MUSIC_SWITCH" music=Off
    ;;
  sound-volume)
    for v in 210 220 230 240 250; do click_to "$SOUND_UP" svol=$v; done
    # At 250 the up arrow does nothing. Clicks are taken in order, so once
    # the next control has acted, the extra one has been seen.
    e2e_click $SOUND_UP
    click_to "$MUSIC_UP" mvol=130
    click_to "$SOUND_DOWN" svol=240
    ;;
  music-volume)
    for v in 110 100 90 80 70 60 50 40 30 20 10 0; do click_to "$MUSIC_DOWN" mvol=$v; done
    e2e_click $MUSIC_DOWN
    click_to "$SOUND_DOWN" svol=190
    click_to "$MUSIC_UP" mvol=10
    ;;
  music-steps)
    # No click sound over the music from here on.
    click_to "$SOUND_SWITCH" sound=Off
    click_to "$MUSIC_SWITCH" music=Off
    sleep 0.5
    # Where the capture has got to (16-bit stereo at 44,100 Hz after a
    # 44-byte header): the theme starts again after it.
    music_from=$(awk -v b="$(stat -c %s "$E2E_WAV")" 'BEGIN { printf "%.3f", (b - 44) / 176400 }')
    click_to "$MUSIC_SWITCH" music=On
    sleep 0.5
    # Clicks are taken in order, a fifth of a second apart; the read-out is
    # checked at the end, and the capture holds each step.
    for _ in $(seq 1 10); do e2e_click $MUSIC_DOWN; sleep 0.2; done
    mvol=20
    shows_state
    for _ in $(seq 1 10); do e2e_click $MUSIC_UP; sleep 0.2; done
    mvol=120
    shows_state
    click_to "$MUSIC_SWITCH" music=Off
    sleep 0.3
    click_to "$MUSIC_SWITCH" music=On
    sleep 0.5
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

# "E x i t" and back in: the settings last for the run.
# shellcheck disable=SC2046
e2e_click $(box_centre "${OPTIONS_EXIT[@]}")
e2e_wait_screen 8 menu is_menu
e2e_click 170 275
shows_state

e2e_repeat_until_exit 25 e2e_hold_key Escape
e2e_expect_status 0

if [ "$mode" = music-steps ]; then
  "$E2E_TOOL" wav-levels "$E2E_WAV" "$E2E_WORK/sounds.dat#THEME" "$music_from" >"$E2E_TMP/levels" 2>&1 ||
    { cat "$E2E_TMP/levels"; e2e_fail "the music was not heard cleanly through the steps"; }
  count() { awk -v k="$1" '$2 == k' "$E2E_TMP/levels" | wc -l; }
  [ "$(count start)" = 2 ] && [ "$(count level)" = 20 ] && [ "$(count stop)" -ge 1 ] ||
    { cat "$E2E_TMP/levels"; e2e_fail "not two starts, twenty level changes and a stop"; }
  e2e_log "heard from $music_from s: $(count start) starts, $(count level) level changes, $(count stop) stops"
fi
echo "ok: the options screen shows Sound $sound, Music $music, $svol and $mvol after $mode"
