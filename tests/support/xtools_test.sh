#!/usr/bin/env bash
# The X toolbox on its own, since every end-to-end test and benchmark stands
# on it: a private server takes its first client at once and keeps serving
# clients that come and go, two servers never share a display, a stopped
# pid is gone even when it ignores TERM, waits end at their bound, a pause
# lasts its time, message boxes stay off the PATH and the capture HOME names
# its WAV file.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/xtools.sh"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-xtools.XXXXXX")
servers=()
cleanup() {
  local pid
  for pid in "${servers[@]}"; do xt_stop_pid "$pid"; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$tmp/one" "$tmp/two"
xt_start_xvfb "$tmp/one" || fail "no X server: $(cat "$tmp/one/xvfb.log")"
servers+=("$XT_XVFB_PID")
first=$DISPLAY first_pid=$XT_XVFB_PID
timeout 5 xdpyinfo >/dev/null 2>&1 || fail "the first client on $first was refused"
# Clients one after the other, some arriving while another is leaving.
clients=()
for i in $(seq 1 40); do
  (timeout 5 xdpyinfo >/dev/null 2>&1 || echo "$i" >>"$tmp/refused") &
  clients+=($!)
  sleep 0.03
done
wait "${clients[@]}"
[ -s "$tmp/refused" ] && fail "clients $(tr '\n' ' ' <"$tmp/refused")were refused after another left"

xt_start_xvfb "$tmp/two" || fail "no second X server: $(cat "$tmp/two/xvfb.log")"
servers+=("$XT_XVFB_PID")
[ "$DISPLAY" != "$first" ] || fail "two servers on one display ($DISPLAY)"
second_pid=$XT_XVFB_PID
xt_stop_pid "$second_pid"
kill -0 "$second_pid" 2>/dev/null && fail "the second server still runs after xt_stop_pid"
DISPLAY=$first timeout 5 xdpyinfo >/dev/null 2>&1 || fail "stopping one server took the other down"
kill -0 "$first_pid" 2>/dev/null || fail "the first server is gone"

# A process that ignores TERM is killed within the bound.
bash -c 'trap "" TERM; sleep 60' &
stubborn=$!
sleep 0.2
start=$(xt_now)
xt_stop_pid "$stubborn"
kill -0 "$stubborn" 2>/dev/null && fail "a process ignoring TERM survived xt_stop_pid"
awk -v a="$start" -v b="$(xt_now)" 'BEGIN { exit !(b - a < 10) }' || fail "xt_stop_pid took 10 s or more"
xt_stop_pid "" || fail "xt_stop_pid of no pid failed"

# Waiting for a window that never comes ends at the bound (status 1), and at
# once (status 2) when the process it belongs to has ended.
export DISPLAY=$first
start=$(xt_now)
xt_wait_window "no such window" 1 >/dev/null
[ $? = 1 ] || fail "waiting for a missing window did not report it missing"
awk -v a="$start" -v b="$(xt_now)" 'BEGIN { exit !(b - a < 8) }' || fail "a 1 s wait for a window took 8 s or more"
true &
ended=$!
wait "$ended"
xt_wait_window "no such window" 30 "$ended" >/dev/null
[ $? = 2 ] || fail "waiting for the window of an ended process did not say so"

# No folder holding xmessage stays on the PATH; the others keep their order.
mkdir -p "$tmp/box" "$tmp/a" "$tmp/b"
printf '#!/bin/sh\n' >"$tmp/box/xmessage"
chmod +x "$tmp/box/xmessage"
quiet=$(PATH="$tmp/a:$tmp/box:$tmp/b" xt_quiet_path)
[ "$quiet" = "$tmp/a:$tmp/b" ] || fail "the quiet PATH is '$quiet'"

# A pause lasts the time asked (it has no process to start, so it is not
# much longer), and the clock moves on.
before=$(xt_now)
xt_pause 0.3
after=$(xt_now)
awk -v a="$before" -v b="$after" 'BEGIN { exit !(b - a >= 0.3 && b - a < 2) }' ||
  fail "xt_pause 0.3 took from $before to $after"

# The capture HOME sends the sound to the WAV named, at real speed.
xt_sound_home "$tmp/home" "$tmp/capture.wav"
grep -qF "file \"$tmp/capture.wav\"" "$tmp/home/.asoundrc" || fail ".asoundrc does not name the WAV"
grep -qx 'alsa_fragsize = 441' "$tmp/home/.allegrorc" || fail ".allegrorc lacks the fragment size"

echo "ok: the X toolbox"
