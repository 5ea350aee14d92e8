#!/usr/bin/env bash
# F5 and F6 in a game, through the file selector, as a player uses them.
#
# The first F5 of a run offers "untitled.svg" and Enter writes it: 45 bytes,
# the fresh game's record and the trailer. F6 loads a saved game of 7777
# points, health 1000 and wave 3; the next F5 offers that file's name, and
# saving over it asks first: Esc (Cancel) leaves the file byte for byte as it
# was, OK replaces it with the running game, whose wave the game has by then
# worked out from the score again (1). A loaded file of a 30-character name
# is offered whole by the next F5, and a named pipe chosen in F6 gives "Error
# Opening File!" at once. The game is then quit and the program ends with
# status 0, leaving no temporary file behind.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

e2e_need_tool

# The record of a saved game, as "score S health H wave W", within bounds:
# expect_record FILE SCORE MIN_HEALTH MAX_HEALTH WAVE.
expect_record() {
  local record score health wave
  record=$(records_saved_record "$1")
  read -r _ score _ health _ wave <<<"$record"
  [ "$score" = "$2" ] && [ "$health" -ge "$3" ] && [ "$health" -le "$4" ] && [ "$wave" = "$5" ] ||
    e2e_fail "$(basename "$1") holds $record; want score $2, health $3 to $4, wave $5"
}

e2e_start_xvfb
e2e_data_files_except
e2e_write_saved_game "$E2E_WORK/crafted.svg" 7777 1000 3
cp "$E2E_WORK/crafted.svg" "$E2E_TMP/crafted.orig"

e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_menu_to_game

# The first save of the run: the name offered is taken as it stands. A rock
# may already have touched the ship, so the health is only bounded.
records_open_selector F5 "Save Game" "untitled.svg"
records_choose_file ""
records_wait_playing
[ -f "$E2E_WORK/untitled.svg" ] || e2e_fail "Enter in the selector wrote no untitled.svg"
expect_record "$E2E_WORK/untitled.svg" 0 1 100 1

records_load crafted.svg
e2e_game_shot loaded
e2e_scene loaded
[ "$(scene_value loaded score)" = 7777 ] || e2e_fail "the loaded game shows: $(tr '\n' ' ' <"$E2E_TMP/loaded.scene")"

# The loaded file's name is now the one offered; it exists, so the game asks.
records_open_selector F5 "Save Game" "crafted.svg"
records_choose_file ""
e2e_wait_screen 10 overwrite is_alert "File Already Exists!" "Overwrite?" "OK" "Cancel"
records_cancel_alert
cmp "$E2E_TMP/crafted.orig" "$E2E_WORK/crafted.svg" || e2e_fail "Cancel did not leave crafted.svg as it was"

records_open_selector F5 "Save Game" "crafted.svg"
records_choose_file ""
e2e_wait_screen 10 overwrite-again is_alert "File Already Exists!" "Overwrite?"
records_press Return
records_wait_playing
expect_record "$E2E_WORK/crafted.svg" 7777 1 1000 1

# A name longer than 19 characters is offered whole after a load, so F5
# writes the game the player loaded rather than a new file of a cut name.
long=abcdefghijklmnopqrstuvwxyz.svg
# Health enough that a busy machine's slow dialogs cannot end the game first.
e2e_write_saved_game "$E2E_WORK/$long" 2222 1000 1
records_load "$long"
records_open_selector F5 "Save Game" "$long"
records_choose_file ""
e2e_wait_screen 10 overwrite-long is_alert "File Already Exists!" "Overwrite?"
records_press Return
records_wait_playing
expect_record "$E2E_WORK/$long" 2222 1 1000 1

# A named pipe chosen in F6 is refused at once with the designed message;
# opening it for reading would have waited for a writer.
mkfifo "$E2E_WORK/pipe.svg"
records_open_selector F6 "Load Game"
records_choose_file pipe.svg
e2e_wait_screen 10 pipe-refused is_alert "Error Opening File!"
records_press Return
records_wait_playing

e2e_quit_game quit
e2e_menu_to_exit
records_expect_files crafted.svg untitled.svg "$long" pipe.svg skarn25.hsc skarn25.pcx
echo "ok: F5 offered untitled.svg and wrote 45 bytes; the overwrite was asked, Cancel kept the file, OK replaced it;" \
  "a 30-character name was offered whole; a pipe was refused"
