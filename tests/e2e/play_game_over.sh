#!/usr/bin/env bash
# A game that ends because health is gone, and its score entered in the
# table. F6 loads a saved game of 12345 points and 1 health, so the first rock
# that touches the ship ends the game whenever it comes; the game never seeds
# rand() and the ship stays in the middle, so a rock does come. The score
# qualifies: the name box asks over the game's last frame (its status line
# at health 0 or below), the name is typed, the table shows it at
# rank 1 with wave 2 (the game works the wave out from the score), and the
# file written at the end holds it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

e2e_need_tool

e2e_launch_to_menu
e2e_write_saved_game "$E2E_WORK/last-life.svg" 12345 1 9
e2e_menu_to_game

e2e_load_saved_game last-life.svg
e2e_game_shot loaded
e2e_scene loaded
[ "$(scene_value loaded score)" = 12345 ] && [ "$(scene_value loaded wave)" = 2 ] ||
  e2e_fail "the loaded game shows: $(tr '\n' ' ' <"$E2E_TMP/loaded.scene")"
# Health 1, or already gone when a rock was quicker than the screenshot.
[ "$(scene_value loaded health)" -le 1 ] || e2e_fail "the loaded game has health $(scene_value loaded health)"

asks_name() { shows_text "$1" "$E2E_GFX" 19 centre 310 170 5 "You Got A High Score!"; }
POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 30 name-box asks_name
e2e_expect_health_gone name-box

player_name="Ace Pilot"
timeout 10 xdotool type --delay 60 "$player_name"
shows_name() { shows_text "$1" "$E2E_GFX" 23 left 245 212 15 "$player_name"; }
e2e_wait_screen 5 typed shows_name
# Enter is read as a key held down after the key arrives: hold it like a player.
e2e_tap Return 0.3

rows=("12345 2 $player_name" "${DEFAULT_ROWS[@]:1}")
e2e_wait_screen 10 table is_high_scores "${rows[@]}"
e2e_click 200 435
e2e_wait_screen 10 menu is_menu

e2e_menu_to_exit

{
  echo "size 360"
  echo "1 12345 2 $player_name"
  for r in $(seq 2 15); do echo "$r 0 1 Rock Crusher"; done
} >"$E2E_TMP/expected.hsc"
"$E2E_TOOL" hsc-dump "$E2E_WORK/skarn25.hsc" >"$E2E_TMP/actual.hsc"
diff "$E2E_TMP/expected.hsc" "$E2E_TMP/actual.hsc" || e2e_fail "skarn25.hsc does not hold the new entry"
echo "ok: health gone ended the game, and \"$player_name\" entered the table at rank 1"
