#!/usr/bin/env bash
# Runs one command inside a private Xvfb, with a PATH that keeps message
# boxes from waiting for a click, and stops that server (and only that
# server) afterwards, whatever the command did.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/support/xtools.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-xvfb.XXXXXX")
trap 'xt_stop_pid "$XT_XVFB_PID"; rm -rf "$tmp"' EXIT
if ! xt_start_xvfb "$tmp"; then
  cat "$tmp/xvfb.log" >&2
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
PATH=$(xt_quiet_path) "$@" </dev/null
