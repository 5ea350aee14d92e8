#!/usr/bin/env bash
# Makes the Windows game on Debian 12 or 13 (as root or with sudo, like
# play.sh), into build-windows/:
#   skarn-2.5-windows-x64.zip   the game in one folder, to run from there
#   skarn-2.5-setup.exe         the installer (a per-user install, no admin)
# It installs what is missing of the packages it needs (the player's, for
# the generator that runs here, and the MinGW-w64 cross compilers, NSIS and
# zip: scripts/setup.sh names them), builds this machine's generator into
# build-windows/host (the data files and icons are the bytes a Linux build
# makes), Allegro and libxmp for Windows from Debian's source packages into
# build-windows/deps (scripts/windows_deps.sh: once, then again only when
# their sources or our patches change), and then the game, cross-built, and
# both packages. Run again with nothing changed, it ends in seconds.
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export PATH  # handed on even from an empty environment, as in scripts/setup.sh
out=$root_dir/build-windows
bash "$root_dir/scripts/setup.sh" windows "$out/host"
bash "$root_dir/scripts/windows_deps.sh" "$out/deps"
bash "$root_dir/scripts/configure_tree.sh" "$out" \
  -DCMAKE_TOOLCHAIN_FILE="$root_dir/dist/windows/toolchain-x86_64-w64-mingw32.cmake" \
  -DSKARN_WINDOWS_DEPS="$out/deps" -DSKARN_HOST_GENERATOR="$out/host/skarngen" \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release -DSKARN_WINDOWS_PACKAGES=ON
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build "$out" -j "$jobs" </dev/null

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")
for f in "skarn-$version-windows-x64.zip" "skarn-$version-setup.exe"; do
  [ -f "$out/$f" ] || {
    echo "windows: $out/$f was not made" >&2
    exit 1
  }
done
echo "windows: made build-windows/skarn-$version-windows-x64.zip and build-windows/skarn-$version-setup.exe"
