#!/usr/bin/env bash
# A data file missing from the working folder: the game prints its
# "Error: Cannot find file NAME" line on standard output, ends with status 1
# and leaves neither a window nor a high-score file behind.
#
# Usage: missing_data_file.sh skarn2.dat | graphics.dat | sounds.dat
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

missing=${1:?name of the data file to leave out}

e2e_start_xvfb
e2e_data_files_except "$missing"
e2e_start_game
e2e_wait_exit 30

e2e_expect_status 1
e2e_expect_stdout_line "Error: Cannot find file $missing"
[ "$(e2e_window_count)" = 0 ] || e2e_fail "a window is left after the game ended"
[ ! -e "$E2E_WORK/skarn25.hsc" ] || e2e_fail "a fatal start-up wrote skarn25.hsc"
echo "ok: without $missing the game said so and ended with status 1"
