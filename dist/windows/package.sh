#!/usr/bin/env bash
# Makes the Windows zip and installer from the cross build (the build's
# skarn_packages target runs it; see dist/windows/windows.cmake):
#   OUT/skarn-VERSION-windows-x64.zip   one folder, Skarnovellarium/, holding
#                                       skarn.exe, the three data files,
#                                       README.txt and LICENSE.txt
#   OUT/skarn-VERSION-setup.exe         the NSIS installer (dist/windows/skarn.nsi)
# Every file gets the last commit's time and the zip lists them sorted,
# without extra fields, so one commit always gives the same zip. Nothing is
# made again while the inputs and that time are the same.
#
# Usage: package.sh SOURCE_DIR OUT_DIR VERSION PUBLISHER EXE RUN_DIR ICON
set -euo pipefail

src=$1 out=$2 version=$3 publisher=$4 exe=$5 run_dir=$6 icon=$7
zip_file=$out/skarn-$version-windows-x64.zip
setup_file=$out/skarn-$version-setup.exe
here=$src/dist/windows
data=(skarn2.dat graphics.dat sounds.dat)

# The time every packaged file carries: the last commit's, or
# SOURCE_DATE_EPOCH outside a clone.
epoch=$(git -C "$src" log -1 --format=%ct 2>/dev/null || true)
epoch=${epoch:-${SOURCE_DATE_EPOCH:-315532800}}

inputs=("$exe" "${data[@]/#/$run_dir/}" "$icon" "$src/LICENSE" "$here/README.txt"
  "$here/skarn.nsi" "${BASH_SOURCE[0]}")
key=$( { sha256sum "${inputs[@]}" | awk '{ print $1 }'; echo "$epoch $version $publisher"
  makensis -VERSION; } | sha256sum | awk '{ print $1 }')
stamp=$out/packages.stamp
if [ -f "$zip_file" ] && [ -f "$setup_file" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$key" ]; then
  exit 0
fi
rm -f "$stamp"

stage_top=$out/package
stage=$stage_top/Skarnovellarium
rm -rf "$stage_top"
mkdir -p "$stage"
cp "$exe" "$stage/skarn.exe"
for f in "${data[@]}"; do cp "$run_dir/$f" "$stage/"; done
# Notepad before Windows 10 (1809) shows LF-only text as one long line.
sed 's/$/\r/' "$here/README.txt" >"$stage/README.txt"
sed 's/$/\r/' "$src/LICENSE" >"$stage/LICENSE.txt"
chmod 644 "$stage"/*
chmod 755 "$stage" "$stage/skarn.exe"
touch -d "@$epoch" "$stage"/* "$stage"

# zip stores local times: UTC makes them the same on every machine.
rm -f "$zip_file"
(cd "$stage_top" && find Skarnovellarium -type f | LC_ALL=C sort |
  TZ=UTC zip -q -X -9 -@ "$zip_file")
touch -d "@$epoch" "$zip_file"

# The installer's "size" entry in Windows' list of apps, in KB: the files'
# own sizes (not the blocks of this file system) and the uninstaller's.
size_kb=$(($(cat "$stage"/* | wc -c) / 1024 + 64))
makensis -V2 -NOCD -DVERSION="$version" -DPUBLISHER="$publisher" -DSTAGE="$stage" \
  -DICON="$icon" -DESTIMATED_SIZE="$size_kb" -DOUTFILE="$setup_file" "$here/skarn.nsi" >"$out/makensis.log" || {
  cat "$out/makensis.log" >&2
  exit 1
}
touch -d "@$epoch" "$setup_file"
echo "$key" >"$stamp"
echo "package: $zip_file"
echo "package: $setup_file"
