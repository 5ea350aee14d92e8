#!/usr/bin/env bash
# Makes the README's pictures from a real run of the game under Xvfb:
# docs/screenshots/title.png, menu.png, game.png (a game with explosions),
# options.png and highscores.png. Run by hand after a build; not a test.
#
#   bash tests/e2e/readme_shots.sh [BUILD_DIR]   (default: build)
#
# The title and the game are the game's own F10 screenshots (skarn25.pcx);
# the menu, options and high-score screens take no screenshot of their own,
# so they are captures of the window mapped back to the game palette, pixel
# for pixel what the game drew. The game with explosions is the screenshot,
# out of a series taken while the ship fires from its first tick, that shows
# the most of explosions and rocks.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
top=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd) || exit 1
out=$top/docs/screenshots
export SKARN_GAME=$build/run/skarn SKARN_RUN_DIR=$build/run
export SKARN_E2E_TOOL=$build/tests/e2e/skarn_e2e_tool
export SKARN_E2E_NUMBERS=$build/tests/e2e/numbers.sh
[ -x "$SKARN_GAME" ] && [ -x "$SKARN_E2E_TOOL" ] || {
  echo "build the game and skarn_e2e_tool into $build first"
  exit 1
}
source "$here/lib.sh"
source "$here/menus_lib.sh"
mkdir -p "$out"
# The pointer is part of what the game draws: keep it in the corner.
E2E_PARK_X=639
E2E_PARK_Y=479

# A palette PNG without a time stamp, so an unchanged picture makes no diff.
save_png() {
  convert "$E2E_TMP/$1.pcx" -strip "PNG8:$out/$2.png" || e2e_fail "cannot write $out/$2.png"
  e2e_log "wrote $out/$2.png"
}

e2e_start_xvfb
e2e_data_files_except
# A table with a few games in it, for the high-score picture.
e2e_write_table "$E2E_WORK/skarn25.hsc" "48210 5 Quennalbrix" "31005 4 Ace Pilot" \
  "20115 3 Rock Hopper" "12345 2 Nova" "9990 1 Stardust" "7425 1 Comet Kid" "4500 1 Lumen" \
  "2130 1 Drift"
e2e_capture_sound
e2e_start_game
e2e_find_window 20

# The title: F10, with the pointer out of the way at the bottom right.
e2e_screenshot_title 20 "$E2E_PARK_X" "$E2E_PARK_Y"
cp "$E2E_WORK/skarn25.pcx" "$E2E_TMP/title.pcx"
save_png title title

e2e_title_to_menu
save_png menu menu

e2e_click 170 275
e2e_wait_screen 8 options is_options "Sound On" "Music On" 200 120
save_png options options
e2e_click 320 415
e2e_wait_screen 8 menu is_menu

e2e_click 470 155
e2e_wait_screen 8 high-scores is_high_scores "48210 5 Quennalbrix"
save_png high-scores highscores
e2e_click 200 435
e2e_wait_screen 8 menu is_menu

# A game: fire held from the first tick, screenshots for ten seconds.
timeout 5 xdotool keydown space
e2e_menu_to_game
e2e_game_shots 10 game
n=$E2E_SHOTS
# Paused while the screenshots are read: the rocks would end the game.
e2e_pause_game paused keyup space
best= most=0
for i in $(seq 1 "$n"); do
  e2e_scene "game$i"
  [ "$(scene_value "game$i" ship)" = none ] && continue
  glow=$(scene_value "game$i" glow)
  [ "$glow" -gt 0 ] || continue
  # A bright explosion counts most; each rock in view adds about a faded one.
  worth=$((glow + 2500 * $(grep -c '^rock ' "$E2E_TMP/game$i.scene")))
  if [ "$worth" -gt "$most" ]; then
    most=$worth
    best=game$i
  fi
done
[ -n "$best" ] || e2e_fail "no screenshot of the $n shows an explosion"
e2e_log "chose $best: $(tr '\n' ' ' <"$E2E_TMP/$best.scene")"
save_png "$best" game

e2e_resume_game
e2e_quit_game question
e2e_menu_to_exit
