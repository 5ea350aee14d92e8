#!/usr/bin/env bash
# A game played with a gamepad: tests/pad's fake_pad library, preloaded into
# the game, answers for the joystick device that the game's HOME names, and
# this script works the pad through a FIFO (d-pad, sticks, buttons, plugging
# in and pulling out), looking at the result through the game's screenshots
# and the paused screen as play_controls.sh does. The pad is today's kind:
# two sticks, two triggers (at rest they read fully pushed, on a stick of
# their own) and the d-pad as the kernel's hat axes.
#
# Usage: play_pad.sh present | hotplug
#   present  a pad there from the start: the triggers at rest move nothing,
#            the d-pad steers both ways and up thrusts, button 0 fires,
#            stick 0 steers, and the keyboard steers too
#   hotplug  no pad at start; plugged in 5 s later on the menu, it steers in
#            the next game; pulled out mid-game while steering, thrusting
#            and firing: the game plays on with nothing held, the keyboard
#            steers, the game's CPU stays low; plugged back in, it steers
#            again in the same game
# Neither run shows the joystick message.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

mode=${1:?present or hotplug}
e2e_need_tool
FAKE_PAD=${SKARN_FAKE_PAD:?SKARN_FAKE_PAD must name the fake_pad library}
[ -f "$FAKE_PAD" ] || e2e_fail "no fake_pad library at $FAKE_PAD"

# The device exists nowhere but in the preloaded library.
device=$E2E_TMP/js0
control=$E2E_TMP/pad-control
mkfifo "$control"
# Held open both ways by this shell: the game's reader never waits for a
# writer, and no write here waits for the reader.
exec {pad_fd}<>"$control"
pad() { printf '%s\n' "$*" >&"$pad_fd"; }
printf '[joystick]\njoystick_device = %s\n' "$device" >"$E2E_HOME/.allegrorc"
E2E_GAME_ENV=(LD_PRELOAD="$FAKE_PAD" FAKE_PAD_DEVICE="$device" FAKE_PAD_CONTROL="$control")
[ "$mode" = present ] && E2E_GAME_ENV+=(FAKE_PAD_START=plug)

FULL=32767
triggers_at_rest() { pad abs 2 -$FULL; pad abs 5 -$FULL; }
# A pad control held for $3 seconds: "abs CODE" with a value, or "button N".
hold() {
  pad "$1" "$2"
  sleep "$3"
  pad "$1" 0
}
ship_at() { scene_value "$1" ship; }

# The paused ship's x, captured as $1. A rock exploding over the ship hides
# it: the ship is at rest by then, so a capture a moment later tells.
paused_ship() {
  local try
  for try in 1 2 3; do
    e2e_pause_game "$1"
    E2E_SHIP=$(ship_at "$1")
    [ -n "$E2E_SHIP" ] && [ "$E2E_SHIP" != none ] && return 0
    e2e_resume_game
    sleep 0.4
  done
  e2e_fail "$1: the ship is not on the playfield: $(cat "$E2E_TMP/$1.scene")"
}

# After the action given, the ship rests (given time to glide to a stop) to
# the left or right of $1 by more than 16 pixels; $2 names the capture.
ship_goes() {
  local from=$1 shot=$2 way=$3 x
  shift 3
  "$@"
  sleep 0.7
  paused_ship "$shot"
  x=$E2E_SHIP
  e2e_log "$shot: the ship went from $from to $x"
  case $way in
    left) [ "$x" -lt "$((from - 16))" ] || e2e_fail "$shot: the ship went from $from to $x, not left" ;;
    right) [ "$x" -gt "$((from + 16))" ] || e2e_fail "$shot: the ship went from $from to $x, not right" ;;
  esac
  e2e_resume_game
}

# Steering across the field meets rocks: health to spare.
sturdy_game() {
  e2e_write_saved_game "$E2E_WORK/sturdy.svg" 0 9999 1
  e2e_load_saved_game sturdy.svg
  paused_ship rest
  [ "$(scene_value rest health)" = 9999 ] || e2e_fail "the saved game did not load: $(cat "$E2E_TMP/rest.scene")"
  e2e_resume_game
}

# The ship stays where it is for half a second: nothing steers it.
ship_rests() {
  local a
  paused_ship "$1-a"
  a=$E2E_SHIP
  e2e_resume_game
  sleep 0.5
  paused_ship "$1-b"
  e2e_resume_game
  [ "$a" = "$E2E_SHIP" ] || e2e_fail "$1: the ship moves by itself ($a, then $E2E_SHIP)"
}

# CPU of the whole game process over $1 seconds, in per cent of one core
# (as bench/measure_game.sh counts it).
game_cpu() {
  local c0 c1 t0 t1
  c0=$(awk '{ print $14 + $15 }' "/proc/$E2E_GAME_PID/stat"); t0=$(e2e_now)
  sleep "$1"
  c1=$(awk '{ print $14 + $15 }' "/proc/$E2E_GAME_PID/stat"); t1=$(e2e_now)
  awk -v c=$((c1 - c0)) -v hz="$(getconf CLK_TCK)" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "%.0f", 100 * c / hz / (b - a) }'
}

e2e_start_xvfb
e2e_data_files_except
e2e_start_game
e2e_find_window 20

case $mode in
  present)
    e2e_title_to_menu
    e2e_menu_to_game
    triggers_at_rest
    sturdy_game
    # The game ran on for a moment after the triggers came to rest.
    [ "$E2E_SHIP" = 320 ] || e2e_fail "the ship starts at x $E2E_SHIP, not in the middle (320)"
    ship_goes "$E2E_SHIP" dpad-left left hold "abs 16" -$FULL 0.3
    ship_goes "$E2E_SHIP" dpad-right right hold "abs 16" $FULL 0.3
    ship_goes "$E2E_SHIP" stick-left left hold "abs 0" -$FULL 0.3
    ship_goes "$E2E_SHIP" key-right right timeout 5 xdotool keydown Right sleep 0.3 keyup Right

    # Thrust: the flame shows while the d-pad is up, and only then.
    pad abs 17 -$FULL
    sleep 0.3
    e2e_game_shot burning
    pad abs 17 0
    sleep 0.3
    e2e_game_shot coasting
    for shot in burning coasting; do e2e_scene $shot; done
    [ "$(scene_value burning flame)" != none ] && [ -n "$(scene_value burning flame)" ] ||
      e2e_fail "no flame under the ship while the d-pad is up: $(cat "$E2E_TMP/burning.scene")"
    [ "$(scene_value coasting flame)" = none ] || e2e_fail "the flame stays after the d-pad is let go"

    # Fire: a bullet in flight while button 0 is down, none a second after.
    # The screenshots are of the last frame drawn, which a busy machine may
    # draw a little after the tick that fired: a few are taken.
    pad button 0 1
    fired=
    for i in 1 2 3 4 5 6; do
      sleep 0.1
      e2e_game_shot "firing$i"
      e2e_scene "firing$i"
      grep -q '^bullet ' "$E2E_TMP/firing$i.scene" && { fired=$i; break; }
    done
    pad button 0 0
    [ -n "$fired" ] || e2e_fail "no bullet while button 0 is down: $(cat "$E2E_TMP/firing6.scene")"
    sleep 1
    e2e_pause_game after-fire
    e2e_resume_game
    grep -q '^bullet ' "$E2E_TMP/after-fire.scene" && e2e_fail "a bullet still flies a second after button 0 was let go"
    ;;

  hotplug)
    e2e_title_to_menu
    # Plugged in 5 s after start, on the menu.
    while e2e_lt "$(e2e_elapsed "$E2E_GAME_START")" 5; do sleep 0.2; done
    pad plug
    triggers_at_rest
    e2e_menu_to_game
    sturdy_game
    ship_goes "$E2E_SHIP" plugged-later right hold "abs 16" $FULL 0.3

    # Pulled out while the d-pad steers left and up and button 0 fires.
    pad abs 16 -$FULL
    pad abs 17 -$FULL
    pad button 0 1
    sleep 0.3
    pad unplug
    cpu=$(game_cpu 3)
    e2e_log "the game's CPU in the 3 s after the pad went: $cpu % of a core"
    # Not a busy loop (a running game costs a few per cent; the sanitizer
    # build more).
    [ "$cpu" -lt 60 ] || e2e_fail "the game takes $cpu % of a core after the pad went"
    ship_rests gone
    e2e_game_shot gone-shot
    e2e_scene gone-shot
    [ "$(scene_value gone-shot flame)" = none ] || e2e_fail "the flame stays on after the pad went"
    grep -q '^bullet ' "$E2E_TMP/gone-shot.scene" && e2e_fail "bullets still fly after the pad went"
    ship_goes "$E2E_SHIP" key-after right timeout 5 xdotool keydown Right sleep 0.3 keyup Right

    # Back in: taken within a second or so, in the same game.
    pad plug
    triggers_at_rest
    sleep 1.5
    ship_goes "$E2E_SHIP" plugged-back left hold "abs 16" -$FULL 0.3
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

e2e_quit_game last-question
e2e_menu_to_exit
grep -qF "Error initializing joystick" "$E2E_OUT" && e2e_fail "the joystick message was shown"
echo "ok: $mode"
