#!/usr/bin/env bash
# Leaks from start-up to shutdown: the game runs under Valgrind (sound going
# to a captured ALSA file, so the theme module is loaded too), shows its
# title, and leaves on Esc. Every block still allocated at exit is then put
# to the part of the game that made it: the innermost stack frame in the
# game's own sources. The two title buttons and the theme module (with what
# libxmp holds for it) are kept for the whole run on purpose; blocks whose
# innermost game frame is start-up's (main.cpp) calling into a library's
# start-up are the library's own. Anything else the game allocated and did not give back fails
# the test, with its stack shown.
#
# The sanitizer build has LeakSanitizer instead (every end-to-end test there
# fails on a leak), and Valgrind cannot run its programs: there this test
# says so and passes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if nm -C "$E2E_GAME" 2>/dev/null | grep -q '__asan_init'; then
  echo "skipped: the game is built with AddressSanitizer; LeakSanitizer checks it in every test"
  exit 0
fi
valgrind=$(command -v valgrind) || e2e_fail "valgrind is not installed"
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

e2e_start_xvfb
e2e_data_files_except
e2e_capture_sound
log=$E2E_TMP/valgrind.log
cat >"$E2E_TMP/game-under-valgrind" <<WRAP
#!/bin/sh
exec "$valgrind" --leak-check=full --show-leak-kinds=all --num-callers=50 --child-silent-after-fork=yes \
  --log-file="$log" "$SKARN_GAME"
WRAP
chmod +x "$E2E_TMP/game-under-valgrind"
E2E_GAME=$E2E_TMP/game-under-valgrind

e2e_start_game
e2e_find_window 180
e2e_screenshot_title 120
e2e_repeat_until_exit 120 e2e_hold_key Escape
e2e_expect_status 0
grep -q 'LEAK SUMMARY' "$log" || e2e_fail "Valgrind wrote no leak summary"
grep -q 'Invalid \(read\|write\|free\)\|uninitialised' "$log" &&
  { grep -A12 'Invalid \(read\|write\|free\)\|uninitialised' "$log" | head -60; e2e_fail "Valgrind found memory errors"; }

# One line per loss record: its kind, its size, the function of its
# innermost frame in the game's sources ("-" when it has none), the function
# that frame called, and the record itself.
ls "$source_dir"/src/*/*.cpp | xargs -n1 basename >"$E2E_TMP/game-files"
awk -v files="$E2E_TMP/game-files" '
  BEGIN { while ((getline f < files) > 0) ours[f] = 1 }
  function fname(frame) {
    sub(/^==[0-9]+==    (at|by) 0x[0-9A-F]+: /, "", frame); sub(/ \([^()]*\)$/, "", frame)
    return frame
  }
  function flush() {
    if (rec != "") print kind "\t" bytes "\t" (site == "" ? "-" : site) "\t" callee "\t" rec
    rec = ""
  }
  / are (definitely|indirectly|possibly) lost in loss record| are still reachable in loss record/ {
    flush()
    line = $0; sub(/^==[0-9]+== /, "", line)
    split(line, w, " "); bytes = w[1]; gsub(/,/, "", bytes)
    kind = line ~ /definitely/ ? "definite" : line ~ /indirectly/ ? "indirect" : line ~ /possibly/ ? "possible" : "reachable"
    site = ""; callee = "-"; prev = ""; rec = line; next
  }
  rec != "" && /^==[0-9]+==    (at|by) / {
    file = $NF
    if (site == "" && file ~ /^\([^():]+:[0-9]+\)$/) {
      gsub(/^\(|:[0-9]+\)$/, "", file)
      if (file in ours) { site = file ":" fname($0); callee = fname(prev) }
    }
    prev = $0; rec = rec " | " $0; next
  }
  rec != "" { flush() }
  END { flush() }
' "$log" >"$E2E_TMP/records"

# Kept for the whole run by design: the title buttons, and the theme module
# with the player state libxmp holds for it: loaded and started on the
# refill thread once its trial has passed, or its bytes while the trial still
# runs (under Valgrind that can outlast the title).
kept='^(title\.cpp:create_title_buttons|modplayer\.cpp:(\(anonymous namespace\)::)?(load_mod|play_mod|read_module|context_of|settle_trial_locked|start_locked))'
# The libraries' own: blocks made inside a library function that start-up
# (main, or a helper of main.cpp's such as start_sound) calls to bring the
# library and its devices up.
library_calls='^(_install_allegro_version_check|install_allegro|install_keyboard|install_mouse|install_timer|install_joystick|install_sound|reserve_voices|set_gfx_mode|set_window_title) '
owner() {
  awk -F'\t' -v kept="$kept" -v lib="$library_calls" '
    { who = $3 == "-" ? "libraries" : ($3 ~ /^main\.cpp:/ && ($4 " ") ~ lib) ? "libraries" : $3 ~ kept ? "kept" : "game" }
    '"$1"'' "$E2E_TMP/records"
}
bad=$(owner 'who == "game" { print }')
owner '{ n[who " " $1] += $2; c[who " " $1]++ }
  END { for (k in n) printf "  %s: %d bytes in %d records\n", k, n[k], c[k] }' | sort
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" | cut -f5 | tr '|' '\n' | head -80
  e2e_fail "the game leaves blocks behind beyond the title buttons and the theme module"
fi
grep -q 'title\.cpp:create_title_buttons' "$E2E_TMP/records" ||
  e2e_fail "the title buttons were not found among the blocks at exit (is the stack parsing right?)"
echo "ok: nothing the game allocated is left at exit but the title buttons and the theme module"
