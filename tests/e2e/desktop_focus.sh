#!/usr/bin/env bash
# The keyboard focus taken by another window during a game pauses it, as P
# does: "Paused" shows, the screen and the health stand still for 3 s, and
# only C plays on, not the focus coming back. Leaving the window while a menu
# shows does not pause the next game.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"

e2e_need_tool
e2e_launch_to_menu

# Another client's window to take the focus, away from the game's.
e2e_open_other_window 200x60+780+680
other=$E2E_OTHER_WIN
focus() { timeout 5 xdotool windowfocus --sync "$1" || e2e_fail "cannot focus window $1"; }

# Away and back on the menu, then a game: it plays.
focus "$other"
sleep 0.5
focus "$E2E_WIN"
e2e_menu_to_game
e2e_game_shot first
sleep 0.3
e2e_game_shot second
[ "$("$E2E_TOOL" diff "$E2E_TMP/first.pcx" "$E2E_TMP/second.pcx")" -gt 0 ] ||
  e2e_fail "the game stands still after the focus left the menu"

focus "$other"
e2e_wait_screen 5 away is_paused
e2e_scene away
sleep 3
e2e_wait_screen 5 later is_paused
e2e_scene later
[ "$(scene_value later health)" = "$(scene_value away health)" ] ||
  e2e_fail "health went from $(scene_value away health) to $(scene_value later health) while paused"
[ "$("$E2E_TOOL" diff "$E2E_TMP/away.pcx" "$E2E_TMP/later.pcx")" = 0 ] ||
  e2e_fail "the game moved on while the focus was away"

# The focus coming back leaves the pause in place; C ends it.
focus "$E2E_WIN"
sleep 0.5
e2e_wait_screen 5 back is_paused
e2e_resume_game
e2e_game_shot on
sleep 0.3
e2e_game_shot on2
[ "$("$E2E_TOOL" diff "$E2E_TMP/on.pcx" "$E2E_TMP/on2.pcx")" -gt 0 ] || e2e_fail "the game stands still after C"

e2e_stop_pid "${E2E_OTHER_PIDS[0]}"
"$E2E_TOOL" wm-close "$E2E_WIN"
e2e_wait_exit 5
e2e_expect_status 0
echo "ok: the focus leaving a game paused it (health $(scene_value away health) held for 3 s); C played on"
