#!/usr/bin/env bash
# The game as an installation, in three parts:
#   layout    `cmake --install --prefix` into a temporary folder lays out the
#             launcher, the game, its data files, the desktop entry, the
#             metainfo, the icons and the manual page; the validators accept
#             them; the uninstall script takes every file away again.
#   launcher  a DESTDIR install whose game is swapped for a stub that
#             reports its working folder: where the launcher runs it and how
#             it keeps the data links in the player's folder, case by case.
#   player    the real game started by the launcher from an unrelated folder
#             with a fresh HOME, under Xvfb: the window shows our icon, F10
#             and leaving the title put skarn25.pcx and the 360-byte
#             skarn25.hsc in ~/.local/share/skarn and nowhere else.
#   package   a build of its own for /usr packaged with `cpack -G DEB`: the
#             package's name, fields and files as Debian lays games out, the
#             binary stripped and free of build paths, no lintian error, and
#             a second cpack run giving the same bytes.
#   without_tests  a configure with -DBUILD_TESTING=OFF succeeds even where
#             GoogleTest and Google Benchmark cannot be found, and its build
#             makes the game, its data files and icons and nothing else.
#
# Usage: install_test.sh layout | launcher | player | package | without_tests
# CTest passes the build's paths and install folders (tests/install/CMakeLists.txt).
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

part=${1:?layout, launcher or player}
build=${SKARN_BUILD_DIR:?}
cmake_cmd=${SKARN_CMAKE:-cmake}
app_id=${SKARN_APP_ID:?}
bindir=${SKARN_BINDIR:?}
gamedir=${SKARN_GAMEDIR:?}
datadir=${SKARN_DATADIR:?}
sharedir=${SKARN_SHAREDIR:?}
mandir=${SKARN_MANDIR:?}
# Debian's games layout compresses the manual page and adds the copyright
# and changelog files.
games_layout=${SKARN_GAMES_LAYOUT:-0}
manpage=$mandir/man6/skarn.6
own_dirs="$gamedir;$datadir"
if [ "$games_layout" = 1 ]; then
  manpage=$manpage.gz
  own_dirs="$own_dirs;${SKARN_DOCDIR:?}"
fi

# Installs the build with the arguments given (and DESTDIR if set). Every
# `cmake --install` rewrites the build folder's install_manifest.txt, which
# the uninstall target reads: the one there before is put back at once, and
# this install's list lands in $E2E_TMP/manifest.
install_build() {
  local manifest=$build/install_manifest.txt rc
  rm -f "$E2E_TMP/manifest.before"
  [ -f "$manifest" ] && cp -p "$manifest" "$E2E_TMP/manifest.before"
  "$cmake_cmd" --install "$build" "$@" >"$E2E_TMP/install.log" 2>&1
  rc=$?
  mv -f "$manifest" "$E2E_TMP/manifest" 2>/dev/null
  [ -f "$E2E_TMP/manifest.before" ] && mv -f "$E2E_TMP/manifest.before" "$manifest"
  if [ $rc -ne 0 ]; then
    cat "$E2E_TMP/install.log"
    e2e_fail "cmake --install $* failed"
  fi
}

# The folder's files and links, one relative path a line.
listing() { (cd "$1" && find . \( -type f -o -type l \) | sort); }

need() {
  command -v "$1" >/dev/null || e2e_fail "$1 is missing (Debian package $2; scripts/setup.sh installs it)"
}

layout() {
  local prefix=$E2E_TMP/prefix f size out
  install_build --prefix "$prefix"

  {
    echo "./$bindir/skarn"
    echo "./$gamedir/skarn"
    for f in "${E2E_DATA_FILES[@]}"; do echo "./$datadir/$f"; done
    echo "./$sharedir/applications/$app_id.desktop"
    echo "./$sharedir/metainfo/$app_id.metainfo.xml"
    echo "./$manpage"
    [ "$games_layout" = 1 ] && printf './%s\n' "$SKARN_DOCDIR/copyright" "$SKARN_DOCDIR/changelog.Debian.gz"
    for size in 32 64 128 256; do echo "./$sharedir/icons/hicolor/${size}x$size/apps/$app_id.png"; done
  } | sort >"$E2E_TMP/expected"
  listing "$prefix" >"$E2E_TMP/installed"
  diff "$E2E_TMP/expected" "$E2E_TMP/installed" || e2e_fail "the installed files are not the expected ones"
  sed "s|^$prefix/|./|" "$E2E_TMP/manifest" | sort | diff "$E2E_TMP/expected" - ||
    e2e_fail "install_manifest.txt does not list exactly the installed files"

  [ -x "$prefix/$bindir/skarn" ] && [ -x "$prefix/$gamedir/skarn" ] || e2e_fail "launcher or game not executable"
  for f in "${E2E_DATA_FILES[@]}"; do
    cmp -s "$E2E_DATA_DIR/$f" "$prefix/$datadir/$f" || e2e_fail "installed $f differs from the generated one"
  done
  for size in 32 64 128 256; do
    f=$prefix/$sharedir/icons/hicolor/${size}x$size/apps/$app_id.png
    [ "$(identify -format '%w %h' "$f" 2>&1)" = "$size $size" ] || e2e_fail "$f is not a $size-pixel picture"
  done

  need desktop-file-validate desktop-file-utils
  need appstreamcli appstream
  need man man-db
  desktop-file-validate "$prefix/$sharedir/applications/$app_id.desktop" ||
    e2e_fail "desktop-file-validate rejects the desktop entry"
  grep -qx 'Exec=skarn' "$prefix/$sharedir/applications/$app_id.desktop" ||
    e2e_fail "the desktop entry does not start the launcher"
  # The class the game's window carries (checked on the window by
  # tests/e2e/desktop_close.sh), so desktops tie the window to this entry.
  grep -qx 'StartupWMClass=Skarnovellarium' "$prefix/$sharedir/applications/$app_id.desktop" ||
    e2e_fail "the desktop entry does not name the window's class"
  appstreamcli validate --no-net "$prefix/$sharedir/metainfo/$app_id.metainfo.xml" ||
    e2e_fail "appstreamcli rejects the metainfo"
  out=$(MANWIDTH=80 man -l "$prefix/$manpage" 2>&1 >/dev/null)
  [ -z "$out" ] || e2e_fail "man -l warns: $out"
  MANWIDTH=80 man -l "$prefix/$manpage" 2>/dev/null | col -b >"$E2E_TMP/man.txt"
  for f in SYNOPSIS CONTROLS FILES Space F10 skarn25.hsc skarn25.pcx .svg share/games/skarn; do
    grep -qF -- "$f" "$E2E_TMP/man.txt" || e2e_fail "the manual page lacks $f"
  done

  # Uninstalling the way the uninstall target does leaves no file of ours,
  # and not the game's own folders either.
  "$cmake_cmd" -DMANIFEST="$E2E_TMP/manifest" "-DOWN_DIRS=$own_dirs" \
    -P "$SKARN_SOURCE_DIR/dist/uninstall.cmake" >"$E2E_TMP/uninstall.log" 2>&1 ||
    { cat "$E2E_TMP/uninstall.log"; e2e_fail "the uninstall script failed"; }
  out=$(listing "$prefix")
  [ -z "$out" ] || e2e_fail "left after uninstalling: $out"
  local dir
  for dir in ${own_dirs//;/ }; do
    [ ! -e "$prefix/$dir" ] || e2e_fail "the game's folder $dir is left"
  done
  [ -d "$prefix/$bindir" ] || e2e_fail "the uninstall removed the shared folder $bindir"
  echo "ok: installed layout, validators, manual page, uninstall"
}

# ---- launcher ---------------------------------------------------------------

# run_launcher LAUNCHER [NAME=VALUE...] [-- ARGUMENT...]: runs the launcher
# from folder $E2E_WORK with a clean environment plus the assignments given;
# sets status, and where the stub game ran.
run_launcher() {
  local launcher=$1
  local -a assign=() args=()
  shift
  while [ $# -gt 0 ] && [ "$1" != -- ]; do assign+=("$1"); shift; done
  [ $# -gt 0 ] && shift && args=("$@")
  rm -f "$E2E_TMP/stub.out"
  (cd "$E2E_WORK" && exec env -i PATH=/usr/bin:/bin STUB_OUT="$E2E_TMP/stub.out" "${assign[@]}" \
    "$launcher" "${args[@]}") >"$E2E_OUT" 2>"$E2E_ERR" </dev/null
  status=$?
  ran_in=
  [ -f "$E2E_TMP/stub.out" ] && ran_in=$(head -n1 "$E2E_TMP/stub.out")
}

# The player's folder holds links to the installation's three data files.
expect_links() {
  local folder=$1 f
  for f in "${E2E_DATA_FILES[@]}"; do
    [ -L "$folder/$f" ] || e2e_fail "$folder/$f is not a link"
    [ "$(readlink "$folder/$f")" = "$data/$f" ] || e2e_fail "$folder/$f points at $(readlink "$folder/$f"), not $data/$f"
  done
}

expect_ran_in() {
  [ "$status" = 0 ] || e2e_fail "$1: the launcher ended with status $status"
  [ "$ran_in" = "$2" ] || e2e_fail "$1: the game ran in '$ran_in', not in $2"
}

launcher() {
  local stage=$E2E_TMP/stage root launcher tmp
  # Staged the way packagers do; the tree must work wherever it is.
  DESTDIR=$stage install_build
  root=$stage${SKARN_INSTALL_PREFIX:?}
  launcher=$root/$bindir/skarn
  [ -x "$launcher" ] || e2e_fail "DESTDIR install has no $bindir/skarn under $root"
  printf '#!/bin/sh\npwd -P >"$STUB_OUT"\necho "$#" >>"$STUB_OUT"\n' >"$root/$gamedir/skarn"
  data=$(cd "$root/$datadir" && pwd -P)
  # The stub reports the physical path of its folder.
  tmp=$(cd "$E2E_TMP" && pwd -P)

  run_launcher "$launcher" HOME="$E2E_TMP/h1"
  expect_ran_in "first start" "$tmp/h1/.local/share/skarn"
  expect_links "$E2E_TMP/h1/.local/share/skarn"
  [ "$(sed -n 2p "$E2E_TMP/stub.out")" = 0 ] || e2e_fail "the game was given arguments"

  mkdir -p "$E2E_TMP/xdg"
  run_launcher "$launcher" HOME="$E2E_TMP/h2" XDG_DATA_HOME="$E2E_TMP/xdg"
  expect_ran_in "XDG_DATA_HOME" "$tmp/xdg/skarn"
  expect_links "$E2E_TMP/xdg/skarn"
  [ ! -e "$E2E_TMP/h2" ] || e2e_fail "with XDG_DATA_HOME set, the launcher still wrote into HOME"

  # A relative XDG_DATA_HOME is not valid and is passed over.
  run_launcher "$launcher" HOME="$E2E_TMP/h3" XDG_DATA_HOME=relative/data
  expect_ran_in "relative XDG_DATA_HOME" "$tmp/h3/.local/share/skarn"
  [ ! -e "$E2E_WORK/relative" ] || e2e_fail "a relative XDG_DATA_HOME made a folder where the shell was"

  # Started through a link elsewhere (as from /usr/games), it still finds its
  # installation.
  mkdir -p "$E2E_TMP/games"
  ln -s "$launcher" "$E2E_TMP/games/skarn"
  run_launcher "$E2E_TMP/games/skarn" HOME="$E2E_TMP/h4"
  expect_ran_in "through a link" "$tmp/h4/.local/share/skarn"
  expect_links "$E2E_TMP/h4/.local/share/skarn"

  # A dangling link and a link into another installation are renewed; the
  # player's own data file stays and is used.
  local folder=$E2E_TMP/h5/.local/share/skarn
  mkdir -p "$folder" "$E2E_TMP/other"
  ln -s /nonexistent/skarn2.dat "$folder/skarn2.dat"
  echo mine >"$folder/graphics.dat"
  echo other >"$E2E_TMP/other/sounds.dat"
  ln -s "$E2E_TMP/other/sounds.dat" "$folder/sounds.dat"
  run_launcher "$launcher" HOME="$E2E_TMP/h5"
  expect_ran_in "links to renew" "$tmp/h5/.local/share/skarn"
  [ "$(readlink "$folder/skarn2.dat")" = "$data/skarn2.dat" ] || e2e_fail "the dangling link was not renewed"
  [ "$(readlink "$folder/sounds.dat")" = "$data/sounds.dat" ] || e2e_fail "the link elsewhere was not renewed"
  [ ! -L "$folder/graphics.dat" ] && [ "$(cat "$folder/graphics.dat")" = mine ] ||
    e2e_fail "the player's own graphics.dat was replaced"
  [ "$(cat "$E2E_TMP/other/sounds.dat")" = other ] || e2e_fail "the file behind the old link was touched"

  run_launcher "$launcher" HOME="$E2E_TMP/h6" -- --help
  [ "$status" = 2 ] && [ -z "$ran_in" ] || e2e_fail "an argument: status $status, game ran in '$ran_in'"
  grep -q 'usage: skarn' "$E2E_ERR" || e2e_fail "an argument gave no usage line"
  [ ! -e "$E2E_TMP/h6" ] || e2e_fail "an argument still made the player's folder"

  run_launcher "$launcher"
  [ "$status" = 1 ] && [ -z "$ran_in" ] || e2e_fail "no HOME: status $status, game ran in '$ran_in'"
  grep -q 'HOME' "$E2E_ERR" || e2e_fail "no HOME: no message naming it"

  [ -z "$(ls -A "$E2E_WORK")" ] || e2e_fail "files appeared where the shell was: $(ls -A "$E2E_WORK")"
  echo "ok: the launcher's folder and links in every case"
}

# ---- player -----------------------------------------------------------------

player() {
  local prefix=$E2E_TMP/prefix folder=$E2E_HOME/.local/share/skarn start
  install_build --prefix "$prefix"
  listing "$prefix" >"$E2E_TMP/before"
  E2E_GAME=$prefix/$bindir/skarn
  unset XDG_DATA_HOME
  # The harness keeps every folder holding xmessage off the game's PATH, and
  # with it the usual home of the tools the launcher calls: those come from
  # a folder of their own.
  mkdir -p "$E2E_TMP/tools"
  local tool
  for tool in dirname readlink mkdir ln rm; do
    ln -s "$(command -v "$tool")" "$E2E_TMP/tools/$tool"
  done
  PATH=$E2E_TMP/tools:$PATH

  e2e_start_xvfb
  e2e_start_game
  e2e_find_window 20
  "${SKARN_WINDOW_ICON:?}" "$E2E_WIN" "$prefix/$sharedir/icons/hicolor/256x256/apps/$app_id.png" ||
    e2e_fail "the window does not show the game's icon"

  start=$(e2e_now)
  while [ ! -s "$folder/skarn25.pcx" ]; do
    e2e_game_running || e2e_fail "the game ended while waiting for its screenshot"
    e2e_lt "$(e2e_elapsed "$start")" 15 || e2e_fail "no skarn25.pcx in $folder after holding F10 for 15 s"
    e2e_hold_key F10
    sleep 0.2
  done
  e2e_repeat_until_exit 25 e2e_hold_key Escape
  e2e_expect_status 0

  [ -f "$folder/skarn25.hsc" ] || e2e_fail "no skarn25.hsc in $folder"
  [ "$(stat -c %s "$folder/skarn25.hsc")" = 360 ] || e2e_fail "skarn25.hsc is not 360 bytes"
  if [ -n "$E2E_TOOL" ]; then
    "$E2E_TOOL" hsc-dump "$folder/skarn25.hsc" | sed -n 2p | grep -qx '1 0 1 Rock Crusher' ||
      e2e_fail "skarn25.hsc does not start with the default table"
  fi
  [ "$(identify -format '%w %h' "$folder/skarn25.pcx" 2>&1)" = "640 480" ] ||
    e2e_fail "skarn25.pcx is not a 640 x 480 picture"
  [ -z "$(ls -A "$E2E_WORK")" ] || e2e_fail "files landed where the shell was: $(ls -A "$E2E_WORK")"
  listing "$prefix" | diff "$E2E_TMP/before" - || e2e_fail "the game wrote into the installation"
  echo "ok: started from elsewhere, the game kept its files in $folder"
}

# ---- package ----------------------------------------------------------------

package() {
  local b=$E2E_TMP/deb x=$E2E_TMP/unpacked f size deb
  local cpack_cmd
  cpack_cmd=$(dirname "$cmake_cmd")/cpack
  need dpkg-deb dpkg
  need dpkg-shlibdeps dpkg-dev
  need file file
  need lintian lintian
  local -a launcher=()
  [ -n "${SKARN_CXX_LAUNCHER:-}" ] && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER="$SKARN_CXX_LAUNCHER")
  "$cmake_cmd" -S "$SKARN_SOURCE_DIR" -B "$b" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
    "${launcher[@]}" >"$E2E_TMP/build.log" 2>&1 &&
    "$cmake_cmd" --build "$b" -j2 >>"$E2E_TMP/build.log" 2>&1 ||
    { tail -n 30 "$E2E_TMP/build.log"; e2e_fail "the build for the package failed"; }
  (cd "$b" && "$cpack_cmd" -G DEB) >"$E2E_TMP/cpack.log" 2>&1 || { cat "$E2E_TMP/cpack.log"; e2e_fail "cpack -G DEB failed"; }
  deb=$(cd "$b" && ls skarn_*.deb)
  [ "$deb" = "skarn_$(dpkg-deb -f "$b/$deb" Version)_amd64.deb" ] || e2e_fail "the package is called '$deb'"

  [ "$(dpkg-deb -f "$b/$deb" Package)" = skarn ] || e2e_fail "the package is not called skarn"
  [ "$(dpkg-deb -f "$b/$deb" Section)" = games ] || e2e_fail "the package is not in section games"
  dpkg-deb -f "$b/$deb" Maintainer | grep -q '<.*@.*>' || e2e_fail "the maintainer field has no address"
  for f in liballegro4.4 libxmp4 libc6; do
    dpkg-deb -f "$b/$deb" Depends | grep -q "$f" || e2e_fail "the dependencies lack $f"
  done
  [ "$(dpkg-deb -f "$b/$deb" Description | wc -l)" -ge 3 ] || e2e_fail "the description has no long part"

  {
    echo ./usr/games/skarn
    echo ./usr/lib/games/skarn/skarn
    for f in "${E2E_DATA_FILES[@]}"; do echo "./usr/share/games/skarn/$f"; done
    echo "./usr/share/applications/$app_id.desktop"
    echo "./usr/share/metainfo/$app_id.metainfo.xml"
    echo ./usr/share/man/man6/skarn.6.gz
    echo ./usr/share/doc/skarn/copyright
    echo ./usr/share/doc/skarn/changelog.Debian.gz
    for size in 32 64 128 256; do echo "./usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"; done
  } | sort >"$E2E_TMP/expected"
  dpkg-deb -x "$b/$deb" "$x" || e2e_fail "dpkg-deb cannot unpack the package"
  listing "$x" | diff "$E2E_TMP/expected" - || e2e_fail "the package does not hold the expected files"
  for f in "${E2E_DATA_FILES[@]}"; do
    cmp -s "$E2E_DATA_DIR/$f" "$x/usr/share/games/skarn/$f" || e2e_fail "the packaged $f differs from the generated one"
  done
  file "$x/usr/lib/games/skarn/skarn" | grep -q ', stripped' || e2e_fail "the game in the package is not stripped"
  ! grep -rlF -e "$b" -e "$SKARN_SOURCE_DIR" "$x" || e2e_fail "the package holds a build path"
  dpkg-deb -c "$b/$deb" | awk '$2 != "root/root" { bad = 1 } END { exit bad }' ||
    e2e_fail "the package holds files not owned by root"

  lintian "$b/$deb" >"$E2E_TMP/lintian.txt" 2>/dev/null
  ! grep '^E:' "$E2E_TMP/lintian.txt" || e2e_fail "lintian reports errors"

  # Packaging again a moment later gives the same bytes: every time inside
  # is the last commit's.
  mv "$b/$deb" "$E2E_TMP/first.deb"
  sleep 1.5
  (cd "$b" && "$cpack_cmd" -G DEB) >"$E2E_TMP/cpack.log" 2>&1 || { cat "$E2E_TMP/cpack.log"; e2e_fail "the second cpack failed"; }
  cmp "$E2E_TMP/first.deb" "$b/$deb" || e2e_fail "a second cpack run gave different bytes"
  echo "ok: $deb: fields, files, stripped, no build path, no lintian error, the same bytes again"
}

# ---- without_tests ----------------------------------------------------------

without_tests() {
  local b=$E2E_TMP/player t
  "$cmake_cmd" -S "$SKARN_SOURCE_DIR" -B "$b" -DBUILD_TESTING=OFF \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    >"$E2E_TMP/configure.log" 2>&1 || { cat "$E2E_TMP/configure.log"; e2e_fail "the configure without tests failed"; }
  "$cmake_cmd" --build "$b" --target help >"$E2E_TMP/targets" 2>&1 || e2e_fail "no target list"
  for t in skarn skarngen skarn_data skarn_icons; do
    grep -q "\.\.\. $t\$" "$E2E_TMP/targets" || e2e_fail "the build without tests lacks $t"
  done
  for t in skarn_unit skarn_x11 skarn_icon_test skarn_e2e_tool skarn_bench fuzz_highscore; do
    ! grep -q "\.\.\. $t\$" "$E2E_TMP/targets" || e2e_fail "the build without tests still has $t"
  done
  echo "ok: configured without tests: the game's targets and no others"
}

case $part in
  layout | launcher | player | package | without_tests) "$part" ;;
  *) e2e_fail "unknown part $part" ;;
esac
