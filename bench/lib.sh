# Shell pieces that bench/run.sh and bench/measure_game.sh share; sourced.

# Makes $1 a HOME in which the game plays everything into the WAV file $2
# instead of a sound card, at real speed (the fragment size keeps ALSA's null
# device from draining faster than real time).
bench_sound_home() {
  mkdir -p "$1"
  cat >"$1/.asoundrc" <<ASOUND
pcm.!default { type plug slave { pcm { type file slave.pcm "null" file "$2" format "wav" } format S16_LE } }
ASOUND
  printf '[sound]\nalsa_fragsize = 441\n' >"$1/.allegrorc"
}

# PATH without any folder that holds xmessage: Allegro's message box then
# prints to standard output instead of waiting for a click.
bench_quiet_path() {
  local d out= dirs
  IFS=: read -r -a dirs <<<"$PATH"
  for d in "${dirs[@]}"; do
    [ -n "$d" ] && [ ! -x "$d/xmessage" ] && out=${out:+$out:}$d
  done
  printf '%s' "$out"
}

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
bench_game_window() {
  local win=
  for _ in $(seq 1 200); do
    win=$(timeout 5 xdotool search --name '^Skarnovellarium$' 2>/dev/null | head -n1)
    [ -n "$win" ] && break
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  printf '%s' "$win"
}

# Ends the game $1 (window $2) from the title the ordinary way: Esc, held
# long enough to be seen, until the process is gone (bounded: about 30 s).
bench_leave_title() {
  timeout 5 xdotool windowfocus --sync "$2"
  for _ in $(seq 1 20); do
    timeout 5 xdotool keydown Escape; sleep 0.3; timeout 5 xdotool keyup Escape
    for _ in $(seq 1 10); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  done
}
