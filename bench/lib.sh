# Shell pieces that bench/run.sh and the measuring scripts share; sourced.
# Driving X (the private Xvfb, the quiet PATH, the sound-capture HOME, mouse
# and keys) comes from the toolbox the tests use too.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xtools.sh"

# Makes $1 a HOME in which the game plays everything into the WAV file $2
# instead of a sound card, at real speed.
bench_sound_home() { xt_sound_home "$1" "$2"; }

# PATH without any folder that holds xmessage, so a message box never waits.
bench_quiet_path() { xt_quiet_path; }

# Makes $1 a working folder for the game holding links to the three data
# files in $2 (an absolute path); fails when one is missing.
bench_game_folder() {
  local f
  mkdir -p "$1"
  for f in skarn2.dat graphics.dat sounds.dat; do
    [ -f "$2/$f" ] || { echo "no $f in $2" >&2; return 1; }
    ln -s "$2/$f" "$1/$f"
  done
}

# Prints the id of the game's window once it appears (bounded: 20 s), while
# the process $1 lives; prints nothing when it does not.
bench_game_window() { xt_wait_window Skarnovellarium 20 "$1" || true; }

# Starts game $1 in "$tmp/work" with HOME "$tmp/home" and the quiet PATH
# $game_path (the caller's), its output in "$tmp/stdout" and "$tmp/stderr";
# sets game_pid and, once the window is there and focused and start-up's
# fade-in is over, win. Fails, naming the caller $2 and showing the game's
# output, when no window comes.
bench_start_game() {
  (cd "$tmp/work" && exec env HOME="$tmp/home" PATH="$game_path" "$1") \
    </dev/null >"$tmp/stdout" 2>"$tmp/stderr" &
  game_pid=$!
  win=$(bench_game_window "$game_pid")
  if [ -z "$win" ]; then
    echo "$2: the game's window did not appear" >&2
    cat "$tmp/stdout" "$tmp/stderr" >&2
    return 1
  fi
  xt_focus "$win"
  sleep 1.5  # start-up's fade-in, and the pointer settles
}

# Where the picture shows in window $1: the largest whole scale, centred.
# Sets BENCH_SCALE, BENCH_PIC_X and BENCH_PIC_Y for bench_click.
BENCH_SCALE=1 BENCH_PIC_X=0 BENCH_PIC_Y=0
bench_place_picture() {
  local w h
  read -r w h < <(timeout 5 xwininfo -id "$1" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w, h }')
  BENCH_SCALE=$((w / 640 < h / 480 ? w / 640 : h / 480))
  [ "$BENCH_SCALE" -ge 1 ] || BENCH_SCALE=1
  BENCH_PIC_X=$(((w - 640 * BENCH_SCALE) / 2))
  BENCH_PIC_Y=$(((h - 480 * BENCH_SCALE) / 2))
}

# A click at picture point $2 $3 in window $1, where bench_place_picture
# last found the picture.
bench_click() {
  local s=$BENCH_SCALE
  xt_click "$1" $((BENCH_PIC_X + $2 * s + s / 2)) $((BENCH_PIC_Y + $3 * s + s / 2))
}

# Ends the game $1 (window $2) from the title the ordinary way: Esc, held
# long enough to be seen, until the process is gone (bounded: about 30 s).
bench_leave_title() {
  xt_focus "$2"
  for _ in $(seq 1 20); do
    xt_hold_key Escape 0.3
    for _ in $(seq 1 10); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  done
}

# The scaled measures (measure_scaled*.sh): where the picture shows in the
# game's window $win, waiting for the window to be WxH, a click at game
# coordinates.
place_picture() { bench_place_picture "$win"; }
wait_size() {
  for _ in $(seq 1 50); do
    [ "$(timeout 5 xwininfo -id "$win" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }')" = "$1" ] && break
    sleep 0.1
  done
  sleep 0.5
  place_picture
}
click() { bench_click "$win" "$1" "$2"; }
