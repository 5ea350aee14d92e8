#!/usr/bin/env bash
# Runs one command inside a private Xvfb on a free display number, and stops
# that server (and only that server) afterwards, whatever the command did.
set -u
for n in $(seq 90 250); do
  [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ] && continue
  # -noreset: a server that resets after its last client leaves drops
  # whoever connects during the reset.
  Xvfb :$n -noreset -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -e /tmp/.X11-unix/X$n ] && break
    kill -0 $xvfb_pid 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 $xvfb_pid 2>/dev/null && [ -e /tmp/.X11-unix/X$n ]; then
    trap 'kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null' EXIT
    # A message box must never block a test run: keep xmessage off the PATH.
    DISPLAY=:$n PATH=$(printf '%s' "$PATH" | tr ':' '\n' | grep -v '^$' | while read -r d; do
      [ -x "$d/xmessage" ] || printf '%s:' "$d"; done) "$@" </dev/null
    exit $?
  fi
  kill $xvfb_pid 2>/dev/null; wait $xvfb_pid 2>/dev/null
done
echo "with-xvfb: no free display" >&2
exit 1
