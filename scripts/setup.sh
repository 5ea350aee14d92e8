#!/usr/bin/env bash
# Brings a Debian 12 or 13 machine up to what playing, or building and
# testing everything, needs, then configures and builds the tree. play.sh and
# test.sh call it first; running it again when nothing changed takes a
# second or two (one dpkg-query, then CMake's incremental build).
#
# Usage: scripts/setup.sh player|all [BUILD_DIR]   (default: build/ beside this folder)
#   player  the packages a player needs; builds the game, its data files and
#           its icons only (a new build folder is configured without tests)
#   all     every package below; builds everything, tests included
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A shell started with an empty environment (env -i) searches a PATH of its
# own but does not hand it on; Debian 13's CMake cannot find its own files
# without one.
export PATH
mode=${1:-}
build_dir=${2:-$root_dir/build}

# What building and playing need: compilers and CMake; Allegro 4, libxmp,
# XRender and RandR (the window shows the picture scaled, on the monitor it
# is on), and FreeType with the DejaVu fonts and libpng that the asset
# generator draws its text and writes its icons with.
player_packages=(
  build-essential cmake pkg-config
  liballegro4-dev libxmp-dev libxrender-dev libxrandr-dev
  libfreetype-dev libpng-dev fonts-dejavu-core
)
# What the tests, the fuzzers and the benchmarks add: GoogleTest; what the
# end-to-end tests drive the real game with (a virtual X server, xdotool,
# xdpyinfo, ImageMagick, sox, the ALSA tools; a window manager, and a Wayland
# compositor with its X server, for the window's tests on real desktops, and
# the Composite headers the test tool captures a whole window with);
# the install tests' validators
# and manual-page reader, and the libXpm headers their icon checks read the
# window icon with; Clang with its sanitizer and libFuzzer runtimes for the
# sanitizer build and the fuzzers (and LLVM's tools, whose symbolizer names
# the functions in a sanitizer's report), Valgrind for the leak check; Google
# Benchmark for bench/run.sh; and what the Debian package is made and
# checked with (file for dpkg-shlibdeps, lintian). The toolchain packages are
# the release's unversioned ones, which follow its default Clang (14 on
# Debian 12, 19 on Debian 13).
test_packages=(
  libgtest-dev
  xvfb xdotool x11-utils imagemagick sox alsa-utils openbox weston xwayland
  libxcomposite-dev
  desktop-file-utils appstream man-db libxpm-dev
  clang libclang-rt-dev llvm valgrind
  libbenchmark-dev
  file lintian
)

case $mode in
  player) packages=("${player_packages[@]}") ;;
  all) packages=("${player_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh player|all [BUILD_DIR]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing these Debian packages and what they depend on: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: need root or sudo to install: ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  # Another package manager at work (unattended upgrades, a software
  # centre) holds the package lock: apt waits up to five minutes for it,
  # saying so, rather than failing at once. Its option does not cover the
  # lock on the package lists that `apt-get update` takes (the daily update
  # holds that one), so that step is tried again for as long.
  apt_get=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300)
  errors=$(mktemp)
  waited=0
  until "${apt_get[@]}" update </dev/null 2>"$errors"; do
    cat "$errors" >&2
    if ! grep -q 'Could not get lock' "$errors" || [ $waited -ge 300 ]; then
      rm -f "$errors"
      exit 1
    fi
    [ $waited -gt 0 ] || echo "setup: another package manager holds the package lists; waiting for it (up to five minutes)"
    sleep 5
    waited=$((waited + 5))
  done
  cat "$errors" >&2
  rm -f "$errors"
  # Only what these packages need to work: what they merely recommend (a
  # second set of fonts, Ghostscript, a debugger, Python...) would double
  # the download, and nothing here uses it.
  "${apt_get[@]}" install -y --no-install-recommends \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    "${missing[@]}" </dev/null
fi

jobs=$(nproc 2>/dev/null || echo 2)
cached_testing=
if [ -f "$build_dir/CMakeCache.txt" ]; then
  cached_testing=$(sed -n 's/^BUILD_TESTING:BOOL=//p' "$build_dir/CMakeCache.txt")
fi
if [ "$mode" = player ]; then
  # A folder test.sh configured keeps its tests; only the game's targets are built.
  [ -n "$cached_testing" ] || cmake -S "$root_dir" -B "$build_dir" -DBUILD_TESTING=OFF </dev/null
  cmake --build "$build_dir" -j "$jobs" --target skarn skarn_data skarn_icons </dev/null
else
  # Configured when new, and again whenever these options change (also
  # after play.sh made the folder without tests); later builds re-run CMake
  # by themselves when a CMakeLists or a globbed source folder changes. The
  # tests' build takes every warning as an error.
  bash "$root_dir/scripts/configure_tree.sh" "$build_dir" -DBUILD_TESTING=ON -DSKARN_STRICT=ON
  cmake --build "$build_dir" -j "$jobs" </dev/null
fi
