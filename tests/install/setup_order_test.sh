#!/usr/bin/env bash
# scripts/setup.sh as a user with sudo, on a machine missing packages, with
# sudo, apt-get, dpkg-query and cmake stood in for by stubs that write down
# what they were asked in order: the password is asked for once, before
# anything installs, and no later sudo may ask again (sudo -n); whatever the
# installs beside the build would upgrade (libc6, binutils here) is
# upgraded before the first build step; the tools still install beside it.
set -u
root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/skarn-setup.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
fail() {
  echo "FAIL: $*"
  echo "---- what the stubs were asked ----"
  cat "$tmp/log"
  exit 1
}

bin=$tmp/bin
mkdir -p "$bin"
log=$tmp/log
: >"$log"
stub() { printf '#!/usr/bin/env bash\nlog=%q\n%s\n' "$log" "$2" >"$bin/$1" && chmod +x "$bin/$1"; }
stub id '[ "${1:-}" = -u ] && { echo 1000; exit 0; }; exec /usr/bin/id "$@"'
stub sudo 'echo "sudo $*" >>"$log"
[ "$1" = -n ] && shift
[ "$1" = -v ] && exit 0
exec "$@"'
# One package of the build's own is missing; every tool of the tests' is.
stub dpkg-query 'p=${!#}; [ "$p" = libxpm-dev ] || [ "$p" = clang ] || [ "$p" = xvfb ] || { printf installed; exit 0; }; printf not-installed'
stub apt-get 'echo "apt-get $*" >>"$log"
case " $* " in
  *" -s install "*)
    echo "Inst libc6 [2.36-9+deb12u4] (2.36-9+deb12u7 Debian-Security:12/stable-security [amd64])"
    echo "Inst binutils [2.40-2] (2.40-2+deb12u1 Debian:12/stable [amd64])"
    echo "Inst clang (1:14.0-55.7~deb12u1 Debian:12/stable [amd64])" ;;
  *" install "*) sleep 0.3 ;;
esac'
stub cmake 'echo "cmake $*" >>"$log"
[ "$1" = --build ] && sleep 0.3
while [ $# -gt 1 ]; do [ "$1" = -B ] && mkdir -p "$2"; shift; done
exit 0'

PATH=$bin:$PATH bash "$root_dir/scripts/setup.sh" all "$tmp/build" >"$tmp/out" 2>&1 ||
  { cat "$tmp/out"; fail "setup.sh failed"; }

# The line number of the first line matching $1 (0 when none).
first() { grep -n -m1 -e "$1" "$log" | cut -d: -f1 | grep . || echo 0; }
ask=$(first '^sudo -v$')
update=$(first '^apt-get .* update')
build=$(first '^cmake --build')
upgrade=$(first '^apt-get .* install .*--only-upgrade libc6 binutils')
tools=$(first '^apt-get .* install -y .* clang$')
[ "$ask" -gt 0 ] || fail "sudo was never asked for the password up front (sudo -v)"
[ "$ask" -lt "$update" ] || fail "apt-get ran before the password was asked for"
grep '^sudo ' "$log" | grep -v -e '^sudo -v$' -e '^sudo -n ' >"$tmp/asking" &&
  fail "a sudo that may ask again: $(head -n1 "$tmp/asking")"
[ "$upgrade" -gt 0 ] || fail "libc6 and binutils were not upgraded on their own"
[ "$build" -gt 0 ] && [ "$upgrade" -lt "$build" ] || fail "the upgrade did not come before the build"
[ "$tools" -gt "$upgrade" ] || fail "the test tools were not installed after the upgrade"
echo "ok: the password asked for once up front; libc6 and binutils upgraded before the build; the tools installed beside it"
