#!/usr/bin/env bash
# A game played with the keys, looked at through the game's own F10
# screenshots and through captures of the paused screen (a pause stops the
# world, so what a capture shows does not depend on when it is taken).
#
# Usage: play_controls.sh steer | edges | thrust | fire | pause | quit
#   steer   the ship starts in the middle, keeps moving after Right is
#           released and comes to rest; both keys together steer left
#   edges   the sides of the playfield stop the ship
#   thrust  the flame shows under the ship while Up is held, and only then
#   fire    with Space held from the first tick: one bullet at a time, from
#           the ship's nose; rocks spin, explode when hit, the score counts
#           by 15, and rocks keep coming from the top
#   pause   P freezes the game under "Paused", another key keeps it frozen,
#           C plays on
#   quit    Esc asks "Are you sure you want to quit? (y/n)"; N plays on, and
#           Y goes back to the start-game menu
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

mode=${1:?steer, edges, thrust, fire, pause or quit}
e2e_need_tool

e2e_launch_to_menu
# Fire held before the game starts is read from its first tick, and the game
# never seeds rand(): the same hits come at the same ticks every run.
[ "$mode" = fire ] && timeout 5 xdotool keydown space
e2e_menu_to_game

ship_at() { scene_value "$1" ship; }

# Half a second after capture $1, the screen still passes check $2 and has
# not changed by a pixel: the game waits ($3 says while doing what).
stays_frozen() {
  sleep 0.5
  e2e_wait_screen 5 later "$2"
  [ "$("$E2E_TOOL" diff "$E2E_TMP/$1.pcx" "$E2E_TMP/later.pcx")" = 0 ] || e2e_fail "the game moved on while $3"
}

# After key $2, the game draws again: two screenshots a moment apart differ,
# and neither passes check $1 any more (the next frame covers the text).
plays_on() {
  sleep 0.3
  e2e_game_shot on
  sleep 0.3
  e2e_game_shot on2
  "$1" "$E2E_TMP/on.pcx" >/dev/null && e2e_fail "the text stays on the screen after $2"
  [ "$("$E2E_TOOL" diff "$E2E_TMP/on.pcx" "$E2E_TMP/on2.pcx")" -gt 0 ] || e2e_fail "the game stands still after $2"
}

if [ "$mode" = steer ] || [ "$mode" = edges ]; then
  # Health to spare: steering across the field meets rocks, and the test is
  # about the ship, not about when the game would end.
  e2e_write_saved_game "$E2E_WORK/sturdy.svg" 0 9999 1
  e2e_load_saved_game sturdy.svg
  e2e_pause_game rest
  [ "$(scene_value rest health)" = 9999 ] || e2e_fail "the saved game did not load: $(cat "$E2E_TMP/rest.scene")"
  x0=$(ship_at rest)
  [ "$x0" = 320 ] || e2e_fail "the ship starts at x $x0, not in the middle (320)"
  e2e_resume_game
fi

case $mode in
  steer)
    # Momentum: released at speed, the ship glides on for a while. A pause
    # that comes many ticks late on a busy machine may catch the glide at
    # its end; the glide itself cannot be missed three times running.
    glided=0
    for try in 1 2 3; do
      timeout 5 xdotool keydown Right sleep 0.25
      e2e_pause_game released keyup Right
      x1=$(ship_at released)
      e2e_resume_game
      sleep 0.6
      e2e_pause_game glided
      x2=$(ship_at glided)
      e2e_resume_game
      sleep 0.6
      e2e_pause_game still
      x3=$(ship_at still)
      e2e_log "try $try: released at $x1, glided to $x2, rests at $x3"
      [ -n "$x1" ] && [ -n "$x3" ] && [ "$x1" != none ] && [ "$x3" != none ] ||
        e2e_fail "the ship is not on the playfield"
      [ "$x2" = "$x3" ] || e2e_fail "the ship still moves ($x2 then $x3) a second after the key was released"
      [ "$x1" -gt "$((x0 + 16))" ] || e2e_fail "Right held for a quarter second moved the ship from $x0 to $x1"
      if [ "$x3" -gt "$x1" ]; then
        glided=1
        break
      fi
      e2e_resume_game
      x0=$x3
    done
    [ "$glided" = 1 ] || e2e_fail "the ship stopped dead when Right was released, three times"
    e2e_resume_game
    # Both keys held: left wins.
    timeout 5 xdotool keydown Left keydown Right sleep 0.3 keyup Right keyup Left
    sleep 0.6
    e2e_pause_game both
    [ "$(ship_at both)" -lt "$x3" ] || e2e_fail "Left and Right together moved the ship from $x3 to $(ship_at both)"
    e2e_resume_game
    ;;

  edges)
    # The ship's middle stops 32 pixels from each side (288 pixels from the
    # middle take under a second at full speed).
    timeout 5 xdotool keydown Right sleep 1.5 keyup Right
    sleep 0.5
    e2e_pause_game right
    [ "$(ship_at right)" = 608 ] || e2e_fail "Right held: the ship stopped at $(ship_at right), not at 608"
    e2e_resume_game
    timeout 5 xdotool keydown Left sleep 2.2 keyup Left
    sleep 0.5
    e2e_pause_game left
    [ "$(ship_at left)" = 32 ] || e2e_fail "Left held: the ship stopped at $(ship_at left), not at 32"
    e2e_resume_game
    ;;

  thrust)
    e2e_game_shot coasting
    timeout 5 xdotool keydown Up sleep 0.3
    e2e_game_shot burning
    timeout 5 xdotool keyup Up
    sleep 0.3
    e2e_game_shot after
    for shot in coasting burning after; do e2e_scene $shot; done
    [ "$(scene_value coasting flame)" = none ] || e2e_fail "a flame shows before thrust"
    [ "$(scene_value burning flame)" != none ] && [ -n "$(scene_value burning flame)" ] ||
      e2e_fail "no flame under the ship while Up is held: $(cat "$E2E_TMP/burning.scene")"
    [ "$(scene_value after flame)" = none ] || e2e_fail "the flame stays after Up is released"
    ;;

  fire)
    # Screenshots while the fire key stays down; they are read afterwards,
    # with the game paused.
    e2e_game_shots 10 fire
    n=$E2E_SHOTS
    e2e_pause_game end keyup space
    score=$(scene_value end score)
    e2e_log "$n screenshots; the score is $score"
    [ -n "$score" ] && [ "$score" != "?" ] && [ "$score" -ge 15 ] && [ $((score % 15)) = 0 ] ||
      e2e_fail "after 10 s of fire the score is $score, not a multiple of 15 above 0"
    shots=()
    for i in $(seq 1 "$n"); do shots+=("$E2E_TMP/fire$i.pcx"); done
    "$E2E_TOOL" scenes "$E2E_DAT" "${shots[@]}" >"$E2E_TMP/fire.scenes" || e2e_fail "cannot read the screenshots"
    # Over the screenshots in order: the bullets of each (one at most, two
    # pixels left of the ship's middle, where it leaves the nose), the score
    # (it never falls), explosions, and the rocks. A rock's kind is its
    # frame's group of 18, and each slot has a kind of its own (but slots 0
    # and 5): a kind seen in three frames or more is spinning, and one of
    # kinds 1 to 4 seen higher up than before has come back in at the top
    # (without thrust rocks only ever fall), destroyed or past the bottom.
    awk '
      function done_shot() {
        if (shot == "") return
        if (bullets > 1) fail = fail "two bullets at once in " shot "; "
        if (bullets == 1) {
          seen_bullets++
          if (ship != "none" && bx != ship - 2) fail = fail "bullet at " bx " from a ship at " ship " in " shot "; "
        }
      }
      $1 == "shot" { done_shot(); shot = $2; bullets = 0 }
      $1 == "ship" { ship = $2 }
      $1 == "bullet" { bullets++; bx = $2 }
      $1 == "score" && $2 != "?" {
        if ($2 + 0 < last_score) fail = fail "the score fell from " last_score " to " $2 "; "
        last_score = $2 + 0
      }
      $1 == "explosion" && $2 > 200 { blasts++ }
      $1 == "rock" {
        k = int($2 / 18)
        if (!(k SUBSEP $2 in frame_seen)) { frame_seen[k, $2] = 1; frames[k]++ }
        if (k > 0 && (k in last_y) && $4 < last_y[k] - 40) returned = 1
        last_y[k] = $4
      }
      END {
        done_shot()
        for (k in frames) if (frames[k] >= 3) spinning = 1
        printf "bullets in %d shots, explosions in %d, spin frames by kind:", seen_bullets, blasts
        for (k in frames) printf " %d:%d", k, frames[k]
        printf "\n"
        if (seen_bullets < 3) fail = fail "a bullet in only " seen_bullets " screenshots; "
        if (blasts < 1) fail = fail "no explosion in any screenshot; "
        if (!spinning) fail = fail "no rock showed three spin frames; "
        if (!returned) fail = fail "no rock came back in at the top; "
        if (fail != "") { print fail; exit 1 }
      }' "$E2E_TMP/fire.scenes" >"$E2E_TMP/fire.verdict"
    verdict=$?
    e2e_log "$(head -n1 "$E2E_TMP/fire.verdict")"
    [ "$verdict" = 0 ] || e2e_fail "$(tail -n1 "$E2E_TMP/fire.verdict")"
    e2e_resume_game
    ;;

  pause)
    e2e_pause_game paused
    stays_frozen paused is_paused "paused"
    # Any key but C leaves the game paused.
    timeout 5 xdotool key x
    stays_frozen paused is_paused "paused, after a key other than C"
    e2e_resume_game
    plays_on is_paused "C"
    ;;

  quit)
    e2e_press Escape
    e2e_wait_screen 5 question asks_to_quit
    stays_frozen question asks_to_quit "asking"
    timeout 5 xdotool key n
    plays_on asks_to_quit "N"
    e2e_quit_game question3
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

if [ "$mode" != quit ]; then
  # Still in the game: it must still be running, and Esc then Y leaves it.
  e2e_game_shot last
  e2e_quit_game last-question
fi
e2e_menu_to_exit
echo "ok: $mode"
