# Shell pieces that bench/run.sh and bench/measure_game.sh share; sourced.
# Driving X (the private Xvfb, the quiet PATH, the sound-capture HOME, mouse
# and keys) comes from the toolbox the tests use too.
source "$(dirname "${BASH_SOURCE[0]}")/../tests/support/xtools.sh"

# Makes $1 a HOME in which the game plays everything into the WAV file $2
# instead of a sound card, at real speed.
bench_sound_home() { xt_sound_home "$1" "$2"; }

# PATH without any folder that holds xmessage, so a message box never waits.
bench_quiet_path() { xt_quiet_path; }
