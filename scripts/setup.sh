#!/usr/bin/env bash
# Brings a Debian 12 machine up to what building, playing and testing the
# game needs, then configures and builds the tree. play.sh and test.sh both
# call it first; running it again when nothing changed takes a second or two
# (one dpkg-query, then CMake's incremental build).
#
# Usage: scripts/setup.sh [BUILD_DIR]   (default: build/ beside this folder)
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${1:-$root_dir/build}

# Debian packages: compilers and CMake; Allegro 4 (with the dat tool), libxmp
# and FreeType with the DejaVu fonts the asset generator rasterises;
# GoogleTest; and what the end-to-end tests drive the real game with (a
# virtual X server, xdotool, xdpyinfo, ImageMagick, sox, the ALSA tools);
# the install tests' validators and manual-page reader, and the zlib and
# libXpm headers their icon checks read the icons with; Clang with its
# sanitizer and libFuzzer runtimes for the sanitizer build and the fuzzers,
# Valgrind for the leak check; Google Benchmark for bench/run.sh.
packages=(
  build-essential cmake pkg-config
  liballegro4-dev libxmp-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev
  xvfb xdotool x11-utils imagemagick sox alsa-utils
  desktop-file-utils appstream man-db zlib1g-dev libxpm-dev
  clang libclang-rt-14-dev valgrind
  libbenchmark-dev
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: need root or sudo to install: ${missing[*]}" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q </dev/null
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    "${missing[@]}" </dev/null
fi

# Configure once; later builds re-run CMake by themselves when a CMakeLists
# or a globbed source folder changes.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S "$root_dir" -B "$build_dir" </dev/null
fi
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$build_dir" -j "$jobs" </dev/null
