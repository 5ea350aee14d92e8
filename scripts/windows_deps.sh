#!/usr/bin/env bash
# Builds what the Windows game links with, as static libraries for
# x86_64-w64-mingw32, into a prefix (lib/, include/, lib/pkgconfig/):
# Allegro 4.4 and libxmp from the Debian release's own source packages
# (the original tarballs, checked against the .dsc, with our patches in
# dist/windows/patches), and with --tests GoogleTest from /usr/src/googletest.
# Each library is built again only when its inputs change: the prefix keeps
# a stamp per library holding the hash of its tarball, its patches, this
# script and the toolchain file. The MinGW-w64 compilers must be installed
# (windows.sh and scripts/setup.sh install them).
#
# Usage: scripts/windows_deps.sh [--tests] [PREFIX]   (build-windows/deps by default)
set -euo pipefail

root_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export PATH
with_tests=
if [ "${1:-}" = --tests ]; then
  with_tests=1
  shift
fi
prefix=$(realpath -m "${1:-$root_dir/build-windows/deps}")
work=$prefix-work        # downloads, private apt state and the build folders
toolchain=$root_dir/dist/windows/toolchain-x86_64-w64-mingw32.cmake
patches=$root_dir/dist/windows/patches
host=x86_64-w64-mingw32
jobs=${SKARN_DEPS_JOBS:-2}
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$prefix/.stamps" "$work"

say() { echo "windows-deps: $*"; }

# ---- Fetching a source package's original tarball ----------------------------
# apt with a sources list of our own (deb-src of the release's own Debian
# mirror, as the system's sources name it, for that release and for Debian
# 12, whose source packages are the ones built here on every release: the
# same sources, patched and tested once, whatever the build host runs; a
# mirror may also no longer carry a newer release's older uploads) and lists
# and caches of our own:
# the system's apt configuration and state are only read. Only the .dsc and
# the original tarball are fetched, each checked by apt against the signed
# index (the .dsc) and the .dsc (the tarball), and the tarball once more by
# sha256sum against the .dsc.
apt_dir=$work/apt
# As root apt would fetch as the user _apt, who may not write to this folder.
apt_options=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=-
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache"
  -o APT::Sandbox::User="$(id -un)")
private_apt() { apt-get -q "${apt_options[@]}" "$@" </dev/null; }
download() { # download URI FILE HASH: fetched by apt, which checks the hash
  /usr/lib/apt/apt-helper "${apt_options[@]}" download-file "$@" >/dev/null </dev/null
}
apt_ready=
prepare_apt() {
  [ -z "$apt_ready" ] || return 0
  local codename repos
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  # The binary index of the release's main component that apt already
  # knows names the mirror (whatever the sources' format).
  repos=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' \
    'Origin: Debian' "Codename: $codename" 'Component: main' </dev/null | sort -u)
  repos=$(echo "$repos" | awk -v c="$codename" '$2 == c')
  if [ -z "$repos" ]; then
    echo "windows-deps: no Debian mirror for '$codename' in the system's apt sources (run apt-get update?)" >&2
    exit 1
  fi
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  local keyring=/usr/share/keyrings/debian-archive-keyring.gpg opts=
  [ ! -f "$keyring" ] || opts="[signed-by=$keyring] "
  echo "$repos" | while read -r uri suite; do
    echo "deb-src ${opts}$uri $suite main"
    [ "$suite" = "$sources_release" ] || echo "deb-src ${opts}$uri $sources_release main"
  done >"$apt_dir/sources.list"
  say "reading the source index of $(tr '\n' ' ' <"$apt_dir/sources.list")"
  private_apt update >"$apt_dir/update.log" 2>&1 || {
    cat "$apt_dir/update.log" >&2
    exit 1
  }
  apt_ready=1
}

# The source packages built, at the versions Debian 12 ships.
sources_release=bookworm
allegro_source=allegro4.4=2:4.4.3.1-3
libxmp_source=libxmp=4.5.0-2

# fetch_orig SOURCE_PACKAGE=VERSION: sets `tarball` to the path of its
# original tarball in $work, fetched (and checked) when it is not there
# already.
fetch_orig() {
  local src=${1%%=*} dsc_line dsc_uri dsc_name dsc_hash orig_line orig_hash orig_name
  local known=$work/$src.orig
  # A tarball fetched before is taken again as long as it still matches the
  # hash its .dsc gave (no network then).
  if [ -f "$known" ]; then
    read -r orig_hash orig_name <"$known"
    if [ -f "$work/$orig_name" ] && echo "$orig_hash  $work/$orig_name" | sha256sum -c --quiet - 2>/dev/null; then
      tarball=$work/$orig_name
      return 0
    fi
  fi
  prepare_apt
  dsc_line=$(private_apt source --print-uris "$1" | grep "\.dsc' " | head -n 1)
  [ -n "$dsc_line" ] || {
    echo "windows-deps: apt knows no source package $1" >&2
    exit 1
  }
  read -r dsc_uri dsc_name _ dsc_hash <<<"$dsc_line"
  dsc_uri=${dsc_uri//\'/}
  say "fetching $dsc_name"
  download "$dsc_uri" "$work/$dsc_name" "$dsc_hash"
  # The .dsc's sha256 line of the original tarball.
  orig_line=$(awk '/^Checksums-Sha256:/ { f = 1; next } /^[^ ]/ { f = 0 }
                   f && $3 ~ /\.orig\.tar\./ { print $1, $3; exit }' "$work/$dsc_name")
  read -r orig_hash orig_name <<<"$orig_line"
  [ -n "$orig_name" ] || {
    echo "windows-deps: $dsc_name lists no original tarball" >&2
    exit 1
  }
  say "fetching $orig_name"
  download "${dsc_uri%/*}/$orig_name" "$work/$orig_name" "SHA256:$orig_hash"
  echo "$orig_hash  $work/$orig_name" | sha256sum -c --quiet -
  echo "$orig_hash $orig_name" >"$known"
  tarball=$work/$orig_name
}

# ---- Stamps -------------------------------------------------------------------
# inputs_hash FILE...: one hash of the named files' contents and of how they
# are built (this script, the toolchain file, the compiler's and CMake's
# versions).
inputs_hash() {
  { sha256sum "$@" "${BASH_SOURCE[0]}" "$toolchain" | awk '{ print $1 }'
    "$host-gcc-posix" --version | head -n 1
    cmake --version | head -n 1; } | sha256sum | awk '{ print $1 }'
}
up_to_date() { # up_to_date NAME HASH
  [ -f "$prefix/.stamps/$1" ] && [ "$(cat "$prefix/.stamps/$1")" = "$2" ]
}
stamp() { echo "$2" >"$prefix/.stamps/$1"; }

# unpack TARBALL DIR: a fresh copy of the sources in DIR.
unpack() {
  rm -rf "$2"
  mkdir -p "$2"
  tar -xf "$1" -C "$2" --strip-components=1
}

# Debug information and __FILE__ name no build folder (see CMakeLists.txt).
map_flags="-ffile-prefix-map=$work=deps"
# The libraries' C is of its time: GCC 14 (Debian 13) makes errors of what
# GCC 12 only warns about (implicit declarations, pointer and integer
# mixes); they stay warnings, as they were when the code was written.
c_flags="$map_flags -Wno-error=implicit-function-declaration -Wno-error=implicit-int"
c_flags="$c_flags -Wno-error=incompatible-pointer-types -Wno-error=int-conversion"
cross_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DSKARN_WINDOWS_DEPS="$prefix"
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POLICY_VERSION_MINIMUM=3.5
  -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_CXX_FLAGS="$map_flags")

# ---- Allegro 4.4 --------------------------------------------------------------
build_allegro() {
  local tarball hash src=$work/allegro
  fetch_orig "$allegro_source"
  hash=$(inputs_hash "$tarball" "$patches"/allegro-*.patch)
  if up_to_date allegro "$hash"; then return 0; fi
  say "building Allegro from $(basename "$tarball") with $(ls "$patches"/allegro-*.patch | wc -l) patches"
  unpack "$tarball" "$src"
  local p
  for p in "$patches"/allegro-*.patch; do
    patch -s -p1 -d "$src" <"$p"
  done
  # The library alone: no add-ons, examples, tests, tools or manual.
  "${cross_cmake[@]}" -S "$src" -B "$work/allegro-build" -DSHARED=OFF \
    -DWANT_ALLEGROGL=OFF -DWANT_LOADPNG=OFF -DWANT_LOGG=OFF -DWANT_JPGALLEG=OFF \
    -DWANT_EXAMPLES=OFF -DWANT_TESTS=OFF -DWANT_TOOLS=OFF -DWANT_DOCS=OFF >"$work/allegro.log" 2>&1 &&
    cmake --build "$work/allegro-build" -j "$jobs" >>"$work/allegro.log" 2>&1 &&
    cmake --install "$work/allegro-build" >>"$work/allegro.log" 2>&1 || {
    tail -n 40 "$work/allegro.log" >&2
    exit 1
  }
  local lib version
  lib=$(cd "$prefix/lib" && ls liballeg*.a | head -n 1)
  lib=${lib#lib}
  version=$(sed -n 's/^set(ALLEGRO_VERSION \(.*\))$/\1/p' "$src/CMakeLists.txt")
  # Allegro writes its pkg-config file on Unix only. A static program defines
  # ALLEGRO_STATICLINK and links the system's DirectX and Win32 libraries.
  cat >"$prefix/lib/pkgconfig/allegro.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: allegro
Description: Allegro game programming library (static, Windows)
Version: ${version:-4.4}
Libs: -L\${libdir} -l${lib%.a} -ldinput -lddraw -ldxguid -lwinmm -ldsound -lole32 -lcomdlg32 -lgdi32 -luser32 -lkernel32
Cflags: -I\${includedir} -DALLEGRO_STATICLINK
EOF
  stamp allegro "$hash"
  rm -rf "$src" "$work/allegro-build"
}

# ---- libxmp -------------------------------------------------------------------
build_libxmp() {
  local tarball hash src=$work/libxmp
  fetch_orig "$libxmp_source"
  hash=$(inputs_hash "$tarball")
  if up_to_date libxmp "$hash"; then return 0; fi
  say "building libxmp from $(basename "$tarball")"
  unpack "$tarball" "$src"
  (cd "$src" && ./configure --host=$host --prefix="$prefix" --enable-static --disable-shared \
    CC=$host-gcc-posix CFLAGS="-O2 $c_flags" &&
    make -j "$jobs" && make install) >"$work/libxmp.log" 2>&1 || {
    tail -n 40 "$work/libxmp.log" >&2
    exit 1
  }
  # Without these xmp.h declares its functions as a DLL's imports (4.5 reads
  # BUILDING_STATIC, 4.6 LIBXMP_STATIC).
  sed -i '/^Cflags:/ s/$/ -DBUILDING_STATIC -DLIBXMP_STATIC/' "$prefix/lib/pkgconfig/libxmp.pc"
  stamp libxmp "$hash"
  rm -rf "$src"
}

# ---- GoogleTest ---------------------------------------------------------------
build_gtest() {
  local gsrc=/usr/src/googletest hash
  [ -f "$gsrc/CMakeLists.txt" ] || {
    echo "windows-deps: $gsrc is missing (Debian's googletest package)" >&2
    exit 1
  }
  # The sources of the installed googletest package, by its version.
  dpkg-query -W -f='${Version}\n' googletest >"$work/gtest.version" 2>/dev/null || true
  hash=$(inputs_hash "$work/gtest.version" "$gsrc/CMakeLists.txt")
  if up_to_date gtest "$hash"; then return 0; fi
  say "building GoogleTest from $gsrc"
  "${cross_cmake[@]}" -S "$gsrc" -B "$work/gtest-build" -DBUILD_GMOCK=OFF \
    -Dgtest_disable_pthreads=OFF >"$work/gtest.log" 2>&1 &&
    cmake --build "$work/gtest-build" -j "$jobs" >>"$work/gtest.log" 2>&1 &&
    cmake --install "$work/gtest-build" >>"$work/gtest.log" 2>&1 || {
    tail -n 40 "$work/gtest.log" >&2
    exit 1
  }
  stamp gtest "$hash"
  rm -rf "$work/gtest-build"
}

# The tarballs fetched one after the other (one private apt), then the
# libraries built side by side: each spends long stretches on one core (a
# configure script, CMake's checks, GoogleTest's one large file), which the
# others fill. Each writes its own log; a failure stops the script.
fetch_orig "$allegro_source"
fetch_orig "$libxmp_source"
builders=()
build_allegro &
builders+=($!)
build_libxmp &
builders+=($!)
if [ -n "$with_tests" ]; then
  build_gtest &
  builders+=($!)
fi
failed=0
for pid in "${builders[@]}"; do
  wait "$pid" || failed=1
done
[ "$failed" -eq 0 ] || exit 1
