#!/usr/bin/env bash
# The generated data files are ordinary Allegro data files: Allegro's own dat
# tool lists at least the objects the game reads by position in each, and the
# theme module by its name in sounds.dat.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

dat=${SKARN_DAT_TOOL:-}
[ -n "$dat" ] && [ -x "$dat" ] || e2e_fail "Allegro's dat tool is not installed"

for entry in skarn2.dat:109 graphics.dat:26 sounds.dat:7; do
  file=${entry%%:*}
  need=${entry#*:}
  # dat may rewrite what it is handed; it gets a copy.
  cp "$E2E_DATA_DIR/$file" "$E2E_WORK/$file" || e2e_fail "no generated $file"
  (cd "$E2E_WORK" && timeout 30 "$dat" -l "$file") >"$E2E_TMP/$file.list" 2>&1 </dev/null ||
    { cat "$E2E_TMP/$file.list"; e2e_fail "dat -l $file failed"; }
  count=$(grep -c '^- ' "$E2E_TMP/$file.list")
  echo "$file: $count objects"
  [ "$count" -ge "$need" ] || { cat "$E2E_TMP/$file.list"; e2e_fail "$file lists $count objects, fewer than $need"; }
done
grep -E '^- [^-]+ - THEME +- ' "$E2E_TMP/sounds.dat.list" ||
  { cat "$E2E_TMP/sounds.dat.list"; e2e_fail "sounds.dat lists no object named THEME"; }
echo "ok: dat lists every catalogued object and THEME"
