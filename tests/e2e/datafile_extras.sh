#!/usr/bin/env bash
# Objects the game never reads are allowed past the positions it reads: a
# graphics.dat with a 16-bit picture and a MIDI piece appended starts as
# usual, shows the start-game menu and the options screen (whose arrows come
# from the same file), plays a game that can be quit, and ends with status 0.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

e2e_need_tool
e2e_data_files_except graphics.dat

# A 16-bit picture of 8 x 4 pixels (depth, width, height, then 2 bytes a
# pixel) and a MIDI piece: its divisions and 32 tracks, the first 4 bytes long.
{ printf '\x00\x10\x00\x08\x00\x04'; head -c 64 /dev/zero | tr '\0' '\125'; } >"$E2E_TMP/bmp16"
{
  printf '\x00\x60\x00\x00\x00\x04\x00\x90\x3c\x40'
  for _ in $(seq 31); do printf '\x00\x00\x00\x00'; done
} >"$E2E_TMP/midi"
"$E2E_TOOL" dat-edit "$E2E_DATA_DIR/graphics.dat" "$E2E_WORK/graphics.dat" \
  append "BMP " "$E2E_TMP/bmp16" append MIDI "$E2E_TMP/midi" || e2e_fail "cannot append to graphics.dat"
"$E2E_TOOL" dat-list "$E2E_WORK/graphics.dat" | tail -n2 >"$E2E_TMP/extras"
grep -q '^26 BMP  70' "$E2E_TMP/extras" && grep -q '^27 MIDI 134' "$E2E_TMP/extras" ||
  e2e_fail "the extras are not objects 26 and 27: $(tr '\n' ' ' <"$E2E_TMP/extras")"

e2e_start_xvfb
e2e_start_game
e2e_find_window 20
e2e_title_to_menu
e2e_click 170 275
e2e_wait_screen 10 options is_options "Sound Off" "Music Off" 200 120
e2e_click 320 415
e2e_wait_screen 10 menu is_menu
e2e_menu_to_game
e2e_hold_key space 1
records_wait_playing
e2e_quit_game quit
e2e_menu_to_exit
! grep -q '^Error: ' "$E2E_OUT" || e2e_fail "the game said: $(grep '^Error: ' "$E2E_OUT")"
echo "ok: a graphics.dat with a 16-bit picture and a MIDI piece past its catalogue started and played"
