#!/usr/bin/env bash
# The game in a working folder it cannot write to: a disk that is full (a
# small tmpfs filled to the last byte) or a folder mounted read-only (which
# stops root too, unlike permissions). It starts, shows its title, takes F10
# (a screenshot it cannot write) and Esc, and ends with status 0 without a
# word about the files it could not write; the table it found there is still
# there, byte for byte, and no temporary is left beside it.
#
# The mounts live in a mount namespace of the game's own (unshare -m), so
# nothing outside sees them; a sleeping process holds the namespace open
# after the game ends, so the folder can still be looked at through /proc.
#
# Usage: hostile_folder.sh full-disk | read-only
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mode=${1:?full-disk or read-only}
command -v unshare >/dev/null || e2e_fail "unshare (util-linux) is missing"
if ! unshare -m mount -t tmpfs -o size=4k tmpfs "$E2E_TMP" 2>/dev/null; then
  echo "skipped: mounts are not allowed here"
  exit 0
fi

HOLDER_PID=
trap '[ -n "$HOLDER_PID" ] && kill "$HOLDER_PID" 2>/dev/null; e2e_cleanup' EXIT

e2e_start_xvfb
e2e_data_files_except
# A 360-byte table no default could produce; the game reads any bytes.
seq 100000 100100 | head -c 360 >"$E2E_TMP/table.hsc"
cp "$E2E_TMP/table.hsc" "$E2E_WORK/skarn25.hsc"

case $mode in
  full-disk)
    size=$(du -sk "$E2E_WORK" | cut -f1)
    mounts="mount -t tmpfs -o size=$((size + 64))k tmpfs '$E2E_WORK' &&
      cp '$E2E_DATA_DIR'/skarn2.dat '$E2E_DATA_DIR'/graphics.dat '$E2E_DATA_DIR'/sounds.dat '$E2E_TMP/table.hsc' '$E2E_WORK'/ &&
      mv '$E2E_WORK/table.hsc' '$E2E_WORK/skarn25.hsc' &&
      { dd if=/dev/zero of='$E2E_WORK/filler' bs=4k 2>/dev/null; dd if=/dev/zero of='$E2E_WORK/filler2' bs=1 2>/dev/null; true; }" ;;
  read-only)
    mounts="mount --bind '$E2E_WORK' '$E2E_WORK' && mount -o remount,bind,ro '$E2E_WORK'" ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

# As e2e_start_game, inside the namespace: unshare and sh both exec, so the
# game keeps the pid recorded here.
path=$(e2e_path_without_xmessage)
unshare -m sh -c "mount --make-rprivate / && $mounts &&
  { sleep 300 & echo \$! >'$E2E_TMP/holder.pid'; } &&
  cd '$E2E_WORK' && exec env HOME='$E2E_HOME' PATH='$path' DISPLAY='$DISPLAY' '$E2E_GAME'" \
  </dev/null >"$E2E_OUT" 2>"$E2E_ERR" &
E2E_GAME_PID=$!
E2E_GAME_START=$(e2e_now)
e2e_log "game started (pid $E2E_GAME_PID) in a $mode working folder"

e2e_find_window 30
HOLDER_PID=$(cat "$E2E_TMP/holder.pid")
folder=/proc/$HOLDER_PID/root$E2E_WORK
if [ "$mode" = full-disk ]; then
  [ "$(stat -f -c %T "$folder")" = tmpfs ] || e2e_fail "the working folder is not the small tmpfs"
  free=$(stat -f -c %a "$folder")
  [ "$free" = 0 ] || e2e_fail "the disk still has $free free blocks"
  touch "$folder/probe" 2>/dev/null && [ -s "$folder/probe" ] && e2e_fail "the full disk took a write"
else
  touch "$folder/probe" 2>/dev/null && e2e_fail "the read-only folder took a new file"
fi
for _ in 1 2 3; do e2e_hold_key F10; done
e2e_repeat_until_exit 25 e2e_hold_key Escape
e2e_expect_status 0

# Nothing about the files (a machine without a sound card may still be told
# about that).
if grep -q -e '^Error: ' -e 'skarn25' -e 'hsc' -e 'pcx' "$E2E_OUT"; then
  e2e_fail "the game reported something it should have skipped silently"
fi
cmp "$E2E_TMP/table.hsc" "$folder/skarn25.hsc" || e2e_fail "the table in the folder changed"
[ ! -e "$folder/skarn25.hsc.tmp" ] || e2e_fail "a temporary table was left behind"
[ ! -s "$folder/skarn25.pcx" ] || e2e_fail "a screenshot was written to a folder that cannot take one"
echo "ok: in a $mode folder the game ran, ended normally and kept the table it found"
