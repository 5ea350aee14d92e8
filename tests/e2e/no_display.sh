#!/usr/bin/env bash
# Started with no X display at all (a console, an ssh session without
# forwarding): the game says the library could not start and ends with
# status 1 instead of crashing, and writes nothing.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export DISPLAY=  # empty: no server to connect to
e2e_data_files_except
e2e_start_game
e2e_wait_exit 30

e2e_expect_status 1
grep -q "^Error starting Allegro" "$E2E_OUT" || e2e_fail "no start-up message on standard output"
[ ! -e "$E2E_WORK/skarn25.hsc" ] || e2e_fail "a failed start-up wrote skarn25.hsc"
echo "ok: without a display the game said so and ended with status 1"
