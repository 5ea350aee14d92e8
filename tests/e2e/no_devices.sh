#!/usr/bin/env bash
# No sound device and no joystick: Allegro is told (in the game's own HOME)
# to use the ALSA sound driver and the Linux joystick driver, and neither
# device exists here. The game says "Error initializing sound" once (the
# message box prints, as xmessage is kept off its PATH), shows its title,
# runs, and ends normally on Esc. Allegro's X11 build counts a machine
# without a joystick as one with none installed, not as a failure, so
# "Error initializing joystick" may not appear at all; it never appears
# twice.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_start_xvfb
e2e_data_files_except
# No .asoundrc: ALSA's default device finds no card.
printf '[sound]\ndigi_card = ALSA\nmidi_card = 0\n[joystick]\njoytype = LNXA\n' >"$E2E_HOME/.allegrorc"

e2e_start_game
e2e_find_window 30
e2e_screenshot_title 20
e2e_repeat_until_exit 25 e2e_hold_key Escape
e2e_expect_status 0

count() { grep -cxF "$1" "$E2E_OUT" || true; }
[ "$(count "Error initializing sound")" = 1 ] ||
  e2e_fail "\"Error initializing sound\" shown $(count "Error initializing sound") times, expected once"
[ "$(count "Error initializing joystick")" -le 1 ] || e2e_fail "the joystick message was shown more than once"
[ -s "$E2E_WORK/skarn25.hsc" ] || e2e_fail "the game did not write its table on the way out"
echo "ok: without a sound device or joystick the game said so once, ran and ended normally"
