#!/usr/bin/env bash
# Brings a Debian 12 or 13 machine up to what playing, or building and
# testing everything, needs, then configures and builds the tree. play.sh and
# test.sh call it first; running it again when nothing changed takes a
# second or two (one dpkg-query, then CMake's incremental build).
#
# Usage: scripts/setup.sh player|all|windows [BUILD_DIR [SANITIZER_DIR [WINDOWS_DIR]]]
#           (BUILD_DIR: build/ beside this folder by default)
#   player  the packages a player needs; builds the game, its data files and
#           its icons only (a new build folder is configured without tests)
#   all     every package below; builds everything, tests included, and
#           when SANITIZER_DIR is given builds it all again there with
#           AddressSanitizer and UndefinedBehaviorSanitizer (test.sh does);
#           when WINDOWS_DIR is given too, the Windows libraries
#           (scripts/windows_deps.sh) and the Windows tests there
#   windows the player's packages and the Windows build's; builds only the
#           generator (windows.sh runs it on this machine for the Windows
#           build's data files and icons)
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# A shell started with an empty environment (env -i) searches a PATH of its
# own but does not hand it on; Debian 13's CMake cannot find its own files
# without one.
export PATH
mode=${1:-}
build_dir=${2:-$root_dir/build}
sanitizer_dir=${3:-}
windows_dir=${4:-}

# What building and playing need: compilers and CMake; Allegro 4, libxmp,
# XRender and RandR (the window shows the picture scaled, on the monitor it
# is on), and FreeType with the DejaVu fonts and libpng that the asset
# generator draws its text and writes its icons with.
player_packages=(
  build-essential cmake pkg-config
  liballegro4-dev libxmp-dev libxrender-dev libxrandr-dev
  libfreetype-dev libpng-dev fonts-dejavu-core
)
# What building the tests, the fuzzers and the benchmarks adds: Ninja, which
# builds the two test trees (it starts a target's compilers before the
# libraries it links with are done, where make waits, and so keeps both
# cores busier); GoogleTest, Google Benchmark (for bench/run.sh); the
# Composite headers the test tool captures a whole window with, the libXpm
# headers the icon checks read the window icon with, and the XDamage and
# XTest headers of the benchmarks' latency probe.
test_build_packages=(
  ninja-build libgtest-dev libbenchmark-dev libxcomposite-dev libxpm-dev
  libxdamage-dev libxtst-dev
)
# What running the tests adds: what the end-to-end tests drive the real game
# with (a virtual X server, xdotool, xdpyinfo, ImageMagick, sox, the ALSA
# tools; a window manager, and a Wayland compositor with its X server, for
# the window's tests on real desktops); the install tests' validators and
# manual-page reader; Clang with its sanitizer and libFuzzer runtimes for the
# sanitizer build and the fuzzers (and LLVM's tools, whose symbolizer names
# the functions in a sanitizer's report), Valgrind for the leak check; and
# what the Debian package is made and checked with (file for
# dpkg-shlibdeps, lintian). The toolchain packages are the release's
# unversioned ones, which follow its default Clang (14 on Debian 12, 19 on
# Debian 13). These are most of the download and the unpacking, and nothing
# in build/ needs them: they are installed while the trees build (below).
test_toolchain_packages=(clang libclang-rt-dev llvm)
test_run_packages=(
  xvfb xdotool x11-utils imagemagick sox alsa-utils openbox weston xwayland
  desktop-file-utils appstream man-db valgrind file lintian
)
# What the Windows build adds (windows.sh, and test.sh's Windows tests):
# Debian's MinGW-w64 cross compilers for 64-bit Windows (their -posix
# variants, with std::thread, are the ones used), NSIS for the installer and
# zip; and what running the Windows tests adds: Wine, 64-bit, and unzip.
windows_build_packages=(g++-mingw-w64-x86-64 nsis zip)
windows_run_packages=(wine wine64 unzip)

case $mode in
  player) packages=("${player_packages[@]}") ;;
  all) packages=("${player_packages[@]}" "${test_build_packages[@]}") ;;
  windows) packages=("${player_packages[@]}" "${windows_build_packages[@]}") ;;
  *)
    echo "usage: scripts/setup.sh player|all|windows [BUILD_DIR [SANITIZER_DIR [WINDOWS_DIR]]]" >&2
    exit 2
    ;;
esac

missing_of() { # missing_of PACKAGE...: sets `missing` to those not installed
  local p status
  missing=()
  for p in "$@"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
    [ "$status" = installed ] || missing+=("$p")
  done
}
missing_toolchain=() missing_run=() keep_sudo_pid=
if [ "$mode" = all ]; then
  # The Windows tests' compilers install with Clang, their Wine with the
  # rest of the tests' tools: the Windows tree builds last.
  missing_of "${test_toolchain_packages[@]}" "${windows_build_packages[@]}"
  missing_toolchain=("${missing[@]}")
  missing_of "${test_run_packages[@]}" "${windows_run_packages[@]}"
  missing_run=("${missing[@]}")
fi
missing_of "${packages[@]}"
all_missing=("${missing[@]}" "${missing_toolchain[@]}" "${missing_run[@]}")

if [ ${#all_missing[@]} -gt 0 ]; then
  echo "setup: installing these Debian packages and what they depend on: ${all_missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: need root or sudo to install: ${all_missing[*]}" >&2
      exit 1
    fi
    # The password is asked for once, here, before anything is built: the
    # installs beside the build run long after sudo's credential cache
    # would have run out, and a question there would land in the middle of
    # the compilers' output (or fail, with no terminal). A loop keeps the
    # credentials fresh until the set-up ends; sudo -n fails where they
    # are gone rather than ask.
    sudo -v || {
      echo "setup: sudo refused; run the set-up as root or where sudo can ask for the password" >&2
      exit 1
    }
    while sleep 50 && kill -0 $$ && sudo -n -v; do :; done >/dev/null 2>&1 &
    keep_sudo_pid=$!
    sudo=(sudo -n)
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
  install=("${apt_get[@]}" install -y --no-install-recommends
    -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold)
  [ ${#missing[@]} -eq 0 ] || "${install[@]}" "${missing[@]}" </dev/null
  # The installs beside the build may bring newer versions of what is
  # installed already: the C library, libstdc++, binutils and GCC's own
  # libraries among them. Upgraded while the compilers and the linker run,
  # they change under them (a link may read a half-written library), so
  # whatever those installs would upgrade is upgraded here, first.
  later_packages=("${missing_toolchain[@]}" "${missing_run[@]}")
  if [ ${#later_packages[@]} -gt 0 ]; then
    upgrades=()
    while read -r p; do upgrades+=("$p"); done < <(
      "${apt_get[@]}" -s install --no-install-recommends "${later_packages[@]}" </dev/null 2>/dev/null |
        awk '$1 == "Inst" && $3 ~ /^\[/ { print $2 }')
    if [ ${#upgrades[@]} -gt 0 ]; then
      echo "setup: upgrading before the build what the test tools would upgrade during it: ${upgrades[*]}"
      "${install[@]}" --only-upgrade "${upgrades[@]}" </dev/null
    fi
  fi
fi

# What only the tests use is installed while the trees build: apt unpacks on
# one core and waits on the download, and the compilers fill the rest. Clang
# goes first, for the sanitizer tree; the rest while that one builds. apt's
# output follows the build's; a failure of either stops the set-up, and the
# set-up never ends while apt still works.
later_pid=
later_log=
later_what=
later_install() { # later_install PACKAGE...: starts installing them beside the build
  [ $# -gt 0 ] || return 0
  later_what=$*
  later_log=$(mktemp)
  echo "setup: installing $later_what while the build goes on (apt's output follows it)"
  "${install[@]}" "$@" </dev/null >"$later_log" 2>&1 &
  later_pid=$!
}
# Waits for the installation started beside the build, if any, and shows what
# it printed; false when it failed.
finish_later() {
  [ -n "$later_pid" ] || return 0
  local status=0
  wait "$later_pid" || status=$?
  later_pid=
  cat "$later_log"
  rm -f "$later_log"
  [ "$status" -eq 0 ] || echo "setup: installing $later_what failed (status $status)" >&2
  return "$status"
}
# The loop that keeps sudo's credentials fresh ends with the set-up, its
# sleep too.
stop_keeping_sudo() {
  [ -n "$keep_sudo_pid" ] || return 0
  kill "$keep_sudo_pid" $(pgrep -P "$keep_sudo_pid") 2>/dev/null || true
}
trap 'finish_later || true; stop_keeping_sudo' EXIT
if [ ${#missing_toolchain[@]} -gt 0 ]; then
  later_install "${missing_toolchain[@]}"
else
  later_install "${missing_run[@]}"
  missing_run=()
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
elif [ "$mode" = windows ]; then
  [ -n "$cached_testing" ] || cmake -S "$root_dir" -B "$build_dir" -DBUILD_TESTING=OFF </dev/null
  cmake --build "$build_dir" -j "$jobs" --target skarngen </dev/null
else
  # Configured when new, and again whenever these options change (also
  # after play.sh made the folder without tests); later builds re-run CMake
  # by themselves when a CMakeLists or a globbed source folder changes. The
  # tests' build takes every warning as an error.
  # build/ runs the Windows game's end-to-end tests when there is a Windows tree.
  windows_tree=()
  [ -z "$windows_dir" ] || windows_tree=(-DSKARN_WINDOWS_TREE="$windows_dir")
  # The test trees keep their debug information to line tables (-g1):
  # backtraces and the sanitizers' and valgrind's reports still name every
  # function, file and line, and the compilers take a quarter less time
  # (build/: 156 s of compiler time instead of 209).
  line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
  bash "$root_dir/scripts/configure_tree.sh" "$build_dir" -G Ninja -DBUILD_TESTING=ON -DSKARN_STRICT=ON \
    "${line_tables[@]}" "${windows_tree[@]}"
  cmake --build "$build_dir" -j "$jobs" </dev/null
  finish_later
  later_install "${missing_run[@]}"
  if [ -n "$sanitizer_dir" ]; then
    # Clang when it is there (it also makes the fuzzing harnesses libFuzzer
    # programs); configured when new, and again whenever these options change.
    compilers=()
    if command -v clang >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
      compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    fi
    bash "$root_dir/scripts/configure_tree.sh" "$sanitizer_dir" -G Ninja -DSKARN_SANITIZE=ON \
      -DSKARN_STRICT=ON -DSKARN_BENCH=OFF "${line_tables[@]}" "${compilers[@]}"
    cmake --build "$sanitizer_dir" -j "$jobs" </dev/null
  fi
  if [ -n "$windows_dir" ]; then
    # The Windows tests: the libraries once, in windows.sh's prefix
    # (build-windows/deps, kept by their stamps), then the tree, cross-built,
    # running this machine's generator from build/. Both need only the
    # cross compilers, NSIS and zip (installed with Clang), so they build
    # while apt may still be installing Wine and the other test tools (on a
    # fresh Debian 12 it was still at it 45 s after the sanitizer tree was
    # built); Wine is first needed by the tests.
    windows_deps=$root_dir/build-windows/deps
    bash "$root_dir/scripts/windows_deps.sh" --tests "$windows_deps"
    bash "$root_dir/scripts/configure_tree.sh" "$windows_dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root_dir/dist/windows/toolchain-x86_64-w64-mingw32.cmake" \
      -DSKARN_WINDOWS_DEPS="$windows_deps" -DSKARN_HOST_GENERATOR="$build_dir/skarngen" \
      -DBUILD_TESTING=ON -DSKARN_STRICT=ON -DSKARN_WINDOWS_PACKAGES=ON "${line_tables[@]}"
    cmake --build "$windows_dir" -j "$jobs" </dev/null
  fi
fi
finish_later
