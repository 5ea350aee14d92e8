#!/usr/bin/env bash
# The test tool's `all`, which the screen checks go through: its steps run in
# order up to the first that fails, "not" turns a check that finds nothing
# into a pass (and a usage error stays one), a step with nothing in it is a
# mistake, and a screenshot written again within one run is read again, not
# taken from what the run read before. No game: the shots are made here.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_need_tool
e2e_need_numbers
dat=$E2E_DATA_DIR/skarn2.dat

# Two screens as an X capture gives them: all black, and all white.
ppm() { printf 'P6\n640 480\n255\n'; head -c $((640 * 480 * 3)) /dev/zero | tr '\0' "$1"; }
ppm '\000' >"$E2E_TMP/black.ppm"
ppm '\377' >"$E2E_TMP/white.ppm"
"$E2E_TOOL" x-shot "$E2E_TMP/black.ppm" "$E2E_TMP/black.pcx" "$dat" >/dev/null ||
  e2e_fail "x-shot cannot map a black screen"
"$E2E_TOOL" x-shot "$E2E_TMP/white.ppm" "$E2E_TMP/white.pcx" "$dat" >/dev/null ||
  e2e_fail "x-shot cannot map a white screen"
black=$E2E_TMP/black.pcx shot=$E2E_TMP/shot.pcx
score=(text "$black" "$dat" "$FONT_STATUS" left 7 1 "$COL_STATUS" "Score : ")

# STATUS "OUTPUT" ARGS...: the run of `all` ARGS gives STATUS and prints
# what matches the pattern OUTPUT (its lines joined by |; empty: anything).
expect() {
  local want_status=$1 want_out=$2 out status
  shift 2
  out=$("$E2E_TOOL" all "$@" 2>/dev/null)
  status=$?
  out=${out//$'\n'/|}
  [ "$status" = "$want_status" ] || e2e_fail "all $* gives status $status, not $want_status ($out)"
  # shellcheck disable=SC2053 # OUTPUT is a pattern
  [ -z "$want_out" ] || [[ $out == $want_out ]] || e2e_fail "all $* prints '$out', not '$want_out'"
}

# A check that passes, then one that fails: the steps after it do not run.
expect 0 "0" diff "$black" "$black"
expect 1 "0|text \"Score : \": 0 of * ink pixels in colour $COL_STATUS" \
  diff "$black" "$black" -- "${score[@]}" -- diff "$black" "$black"
# not: a check finding nothing passes, one that finds it fails, and a
# command used wrongly (status 2) is no pass.
expect 0 "" not "${score[@]}" -- diff "$black" "$black"
expect 1 "" not diff "$black" "$black"
expect 2 "" not diff "$black"
# Steps with nothing in them.
for steps in "" "--" "diff $black $black --" "-- diff $black $black" "not" "diff $black $black -- not"; do
  # shellcheck disable=SC2086 # the words are the steps
  expect 2 "" $steps
done

# One run writes shot.pcx black, compares it, writes it white over the same
# file and compares again: the second comparison sees the white picture.
expect 0 "0|307200" x-shot "$E2E_TMP/black.ppm" "$shot" "$dat" -- diff "$shot" "$black" \
  -- x-shot "$E2E_TMP/white.ppm" "$shot" "$dat" -- diff "$shot" "$black"
echo "ok: all runs its steps in order up to the first failure, not and empty steps as meant, a rewritten shot read again"
