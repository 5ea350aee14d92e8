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
