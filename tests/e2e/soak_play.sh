#!/usr/bin/env bash
# Random play for a while: the real game under Xvfb, driven by a seeded
# random player that steers, thrusts, fires, pauses and takes screenshots,
# and at every game over types a name and leaves the table, then starts the
# next game. The game must stay up the whole time, its memory must stay
# flat (resident size sampled every few seconds, after a warm-up), and it
# must end normally at the close with a whole table written.
#
# Usage: soak_play.sh SECONDS [SEED]   (the suite runs 60 s; the long run
# of docs/reliability.md is 600)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

seconds=${1:?how many seconds}
seed=${2:-4242}
RANDOM=$seed
e2e_need_tool
# The sanitizer build holds freed memory back for a while to catch late use;
# a small quarantine keeps that from reading as growth.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=4:thread_local_quarantine_size_kb=64

e2e_start_xvfb
e2e_data_files_except
e2e_capture_sound
e2e_start_game
e2e_find_window 60

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_GAME_PID/status" 2>/dev/null; }
press() { timeout 5 xdotool keydown "$@"; }
release() { timeout 5 xdotool keyup "$@"; }

# Clicks that are harmless wherever they land: the title's "Play Game", the
# start-game menu's "Start Game", and the high-score table's "Exit" (none of
# them is a button on the other screens, and the game ignores the mouse).
to_the_next_game() {
  e2e_click 215 102
  e2e_click 200 435
  e2e_click 170 155
}
# The name box takes the letter and Enter; in a game neither does anything.
name_if_asked() { timeout 5 xdotool type --delay 60 "a"; e2e_hold_key Return 0.1; }

controls=(Left Right Up space)
start=$(e2e_now)
warm=$(awk -v s="$seconds" 'BEGIN { printf "%d", s / 5 < 10 ? 10 : s / 5 }')
samples=()
cycles=0
next_sample=0
while e2e_lt "$(e2e_elapsed "$start")" "$seconds"; do
  e2e_game_running || e2e_fail "the game died after $(e2e_elapsed "$start") s of random play"
  to_the_next_game
  # A few seconds of play: random sets of controls held for random times.
  for _ in 1 2 3 4 5 6; do
    held=()
    for c in "${controls[@]}"; do ((RANDOM % 2)) && held+=("$c"); done
    [ ${#held[@]} -gt 0 ] && press "${held[@]}"
    sleep "0.$((RANDOM % 9 + 1))"
    [ ${#held[@]} -gt 0 ] && release "${held[@]}"
  done
  case $((RANDOM % 8)) in
    0) e2e_hold_key p 0.2; sleep 0.3; e2e_hold_key c 0.2 ;;  # pause, continue
    1) e2e_hold_key F10 0.1 ;;                               # screenshot
  esac
  name_if_asked
  cycles=$((cycles + 1))
  now=$(e2e_elapsed "$start")
  if e2e_lt "$next_sample" "$now"; then
    rss=$(rss_kb)
    [ -n "$rss" ] && samples+=("$now $rss")
    next_sample=$(awk -v n="$now" 'BEGIN { print n + 5 }')
  fi
done
e2e_game_running || e2e_fail "the game died at the end of the random play"
printf '%s\n' "${samples[@]}" >"$E2E_TMP/rss"
e2e_log "$cycles cycles of random play; resident size (s kB): $(tr '\n' ' ' <"$E2E_TMP/rss")"

# Back to the title and out, by the mouse (after a game the menus may not
# see Esc): end a game (Esc, Y), leave a name box and the table, then the
# menu's "Previous Menu" and the title's "Exit".
name_if_asked
e2e_click 200 435
e2e_hold_key Escape 0.2
e2e_hold_key y 0.2
name_if_asked
e2e_click 200 435
leave() { e2e_click 470 275; sleep 0.5; e2e_click 435 102; }
e2e_repeat_until_exit 60 leave
e2e_expect_status 0
"$E2E_TOOL" hsc-dump "$E2E_WORK/skarn25.hsc" >"$E2E_TMP/table" || e2e_fail "no readable table at the end"
grep -qx 'size 360' "$E2E_TMP/table" || e2e_fail "the table is not 360 bytes"
e2e_log "high-score entries made by the random player: $(grep -vc 'Rock Crusher\|^size' "$E2E_TMP/table")"

# Flat memory: after the warm-up, the resident size never rises more than
# 4 MiB above its size at the end of the warm-up. The sanitized game's grows
# by 2 to 5 MB in a minute of play, with or without the quarantine and the
# allocation stacks, where the same game built plain stays within 0.2 MB:
# the sanitizers' allocator, not the game. So the sanitizer tree's run only
# reports the sizes (SKARN_SOAK_MEMORY=report) and the plain tree's holds
# the bound.
flat=$(awk -v warm="$warm" '
  $1 >= warm && base == "" { base = $2 }
  base != "" && $2 > top { top = $2 }
  END {
    if (base == "") { print "no samples after the warm-up"; exit 2 }
    printf "resident size after the warm-up: %d kB, at most %d kB\n", base, top
    exit (top - base > 4096)
  }' "$E2E_TMP/rss")
grew=$?
echo "$flat"
[ "$grew" -ne 2 ] || e2e_fail "no memory samples"
[ "$grew" -eq 0 ] || [ "${SKARN_SOAK_MEMORY:-}" = report ] || e2e_fail "memory grew during random play"
memory="flat memory"
[ "${SKARN_SOAK_MEMORY:-}" != report ] || memory="memory reported, not bounded"
echo "ok: $seconds s of random play ($cycles cycles), no crash, $memory, a normal end"
