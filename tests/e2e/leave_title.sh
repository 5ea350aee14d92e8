#!/usr/bin/env bash
# Leaving the title screen ends the program with status 0 and writes the
# high-score table to skarn25.hsc: fifteen "Rock Crusher" records (score 0,
# wave 1) when the game started without one, or the table it read, byte for
# byte, when it had one.
#
# Usage: leave_title.sh escape | exit-button | keeps-table
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mode=${1:?escape, exit-button or keeps-table}
e2e_need_tool

# Writes one 24-byte record: score and wave little-endian, name NUL-padded.
hsc_record() {
  local v
  for v in "$1" "$2"; do
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8 & 255)))"
    printf "\\x$(printf %02x $((v >> 16 & 255)))\\x$(printf %02x $((v >> 24 & 255)))"
  done
  printf '%s' "$3"
  head -c $((16 - ${#3})) /dev/zero
}

e2e_start_xvfb
e2e_data_files_except
if [ "$mode" = keeps-table ]; then
  # A table no default could produce: falling scores, high waves, a name
  # of the full 14 characters and one that is empty.
  {
    hsc_record 2000000000 201 "Fourteen chars"
    for r in $(seq 2 14); do hsc_record $((100000 - r * 1000)) $((r + 3)) "Player $r"; done
    hsc_record 15 1 ""
  } >"$E2E_TMP/table.hsc"
  [ "$(stat -c %s "$E2E_TMP/table.hsc")" = 360 ] || e2e_fail "fixture is not 360 bytes"
  cp "$E2E_TMP/table.hsc" "$E2E_WORK/skarn25.hsc"
fi

e2e_start_game
e2e_find_window 20
case $mode in
  escape | keeps-table) e2e_repeat_until_exit 25 e2e_hold_key Escape ;;
  # The middle of the "Exit" button, (365, 90)-(505, 115).
  exit-button) e2e_repeat_until_exit 25 e2e_click 435 102 ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

e2e_expect_status 0
[ "$(e2e_window_count)" = 0 ] || e2e_fail "a window is left after the game ended"
hsc=$E2E_WORK/skarn25.hsc
[ -f "$hsc" ] || e2e_fail "no skarn25.hsc was written"

if [ "$mode" = keeps-table ]; then
  cmp "$E2E_TMP/table.hsc" "$hsc" || {
    "$E2E_TOOL" hsc-dump "$hsc"
    e2e_fail "skarn25.hsc differs from the table the game read"
  }
else
  {
    echo "size 360"
    for r in $(seq 1 15); do echo "$r 0 1 Rock Crusher"; done
  } >"$E2E_TMP/expected"
  "$E2E_TOOL" hsc-dump "$hsc" >"$E2E_TMP/actual"
  diff "$E2E_TMP/expected" "$E2E_TMP/actual" || e2e_fail "skarn25.hsc is not the default table"
fi
echo "ok: leaving by $mode ended with status 0 and wrote skarn25.hsc"
