#!/usr/bin/env bash
# A data file that is there but damaged, or not a regular file: the game
# names the file and what is wrong on standard output, ends with status 1,
# and never uses the file. A pipe as the high-score file ends start-up the
# same way, with the table's own message.
#
# Usage: damaged_data_file.sh CASE, one of the cases below.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

damage=${1:?which damage}
e2e_need_tool
e2e_data_files_except

# case: file to damage, how, and the line the game must print (a trailing
# "*" matches any rest of the line).
case $damage in
  skarn2-swapped)  # the ship's sprite and the shot sample change places
    file=skarn2.dat
    "$E2E_TOOL" dat-edit "$E2E_DATA_DIR/$file" "$E2E_WORK/$file" swap 103 105
    expect="Error: skarn2.dat: object 103 is not an RLE sprite" ;;
  skarn2-cut)  # the file ends in the middle of an object
    file=skarn2.dat
    head -c $(($(stat -c %s "$E2E_DATA_DIR/$file") / 2)) "$E2E_DATA_DIR/$file" >"$E2E_WORK/$file"
    expect="Error: skarn2.dat: *" ;;
  graphics-short)  # the last six objects are gone
    file=graphics.dat
    "$E2E_TOOL" dat-edit "$E2E_DATA_DIR/$file" "$E2E_WORK/$file" keep 20
    expect="Error: graphics.dat: object 20 is missing*" ;;
  sounds-garbage)  # not a data file at all
    file=sounds.dat
    seq 1 5000 >"$E2E_WORK/$file"
    expect="Error: sounds.dat: not a readable data file" ;;
  graphics-fifo)  # a named pipe: reading it would wait for a writer for ever
    file=graphics.dat
    rm -f "$E2E_WORK/$file" && mkfifo "$E2E_WORK/$file"
    expect="Error: graphics.dat: not a regular file" ;;
  table-fifo)  # the high-score file a named pipe: it cannot be read, as designed
    file=skarn25.hsc
    rm -f "$E2E_WORK/$file" && mkfifo "$E2E_WORK/$file"
    expect="Error: Error reading file:skarn25.hsc" ;;
  *) e2e_fail "unknown damage $damage" ;;
esac
[ -s "$E2E_WORK/$file" ] || [ -p "$E2E_WORK/$file" ] || e2e_fail "could not make the damaged $file"

e2e_start_xvfb
started=$(e2e_now)
e2e_start_game
e2e_wait_exit 30
e2e_log "ended after $(e2e_elapsed "$started") s"

e2e_expect_status 1
line=$(grep '^Error: ' "$E2E_OUT" | head -n1)
# shellcheck disable=SC2053  # the expected line is a pattern on purpose
[[ "$line" == $expect ]] || e2e_fail "expected a line like \"$expect\", got \"$line\""
[ "$(e2e_window_count)" = 0 ] || e2e_fail "a window is left after the game ended"
echo "ok: the damaged $file was refused: $line"
