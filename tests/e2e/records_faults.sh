#!/usr/bin/env bash
# The high-score table and saved games on disk: failures that must not cost
# the player a file, and files of the player's own that the writes must not
# touch.
#
# Usage: records_faults.sh own-temporaries | full-disk | killed | linked-table
#   own-temporaries  the player keeps files under the names a careless writer
#                    would use beside the ones it replaces: skarn25.hsc.tmp
#                    is a link to a file in another folder, crafted.svg.tmp a
#                    file of theirs
#   full-disk        the working folder is a small file system with no
#                    room left (skipped where mounts are not allowed)
#   killed           the program is killed (SIGKILL) while the new entry
#                    is on the screen, and in a second run right after
#                    "R e s e t"
#   linked-table     skarn25.hsc is a link to a table in another folder; a
#                    name is typed with a Cyrillic key among its letters
#   shared-folder    the game runs as a player who may write skarn25.hsc and
#                    save.svg but not create files in their folder (as root,
#                    the game runs as uid 65534; otherwise the folder is
#                    made read-only)
# In the first two, the table shown is emptied with "R e s e t" and a save
# over crafted.svg is confirmed. With the player's files about, the save and
# the table are written and the player's files stay byte for byte as they
# were (the link stays a link); on a full disk the save ends in "Error
# Saving File", play goes on, and both files stay what they were. The
# program must end with status 0 either way. When killed, the table file
# must already hold what the screen showed: the entry with its name, and the
# emptied table after Reset. With the linked table, the link stays
# and the table it points to gets the new entry, without the Cyrillic key.
# In the shared folder, F5 over save.svg writes it (45 bytes) and the reset
# table is written at exit, both in place.

# The small file system is mounted in a mount namespace of this script's
# own, so nobody else sees it and it goes away with the script, however the
# script ends.
if [ "${1:-}" = full-disk ] && [ -z "${RECORDS_PRIVATE_MOUNTS:-}" ]; then
  if unshare -m --propagation private true 2>/dev/null; then
    exec env RECORDS_PRIVATE_MOUNTS=1 unshare -m --propagation private bash "$0" "$@"
  fi
  echo "skipped: mounts are not allowed here"
  exit 77
fi

source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/menus_lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/records_lib.sh"

mode=${1:?own-temporaries, full-disk, killed, linked-table or shared-folder}
e2e_need_tool

table=()
for s in 9000 8000 7000 6000 5000 4000 3000 2000 1000 900 800 700 600 500 400; do
  table+=("$s $((s / 3000 + 1)) Keeper $s")
done

e2e_start_xvfb

if [ "$mode" = full-disk ]; then
  mounted=
  # The game must be gone before its folder can be unmounted, and the
  # folder unmounted before the harness removes the temporary files.
  trap 'rc=$?; e2e_stop_pid "$E2E_GAME_PID"; E2E_GAME_PID=
        [ -n "$mounted" ] && umount "$E2E_WORK"; (exit $rc); e2e_cleanup' EXIT
  need=$(du -cb "${E2E_DATA_FILES[@]/#/$E2E_DATA_DIR/}" | tail -n1 | cut -f1)
  if ! mount -t tmpfs -o "size=$((need + 256 * 1024))" tmpfs "$E2E_WORK" 2>"$E2E_TMP/mount.err"; then
    echo "skipped: cannot mount a small file system here: $(cat "$E2E_TMP/mount.err")"
    exit 77
  fi
  mounted=1
fi

e2e_data_files_except
printf '%s\n' "${table[@]}" | records_write_table "$E2E_WORK/skarn25.hsc"
cp "$E2E_WORK/skarn25.hsc" "$E2E_TMP/table.orig"

case $mode in
  own-temporaries | full-disk)
    e2e_write_saved_game "$E2E_WORK/crafted.svg" 7777 1000 3
    cp "$E2E_WORK/crafted.svg" "$E2E_TMP/crafted.orig"
    if [ "$mode" = own-temporaries ]; then
      mkdir "$E2E_TMP/elsewhere"
      echo "a file of the player's, elsewhere" >"$E2E_TMP/elsewhere/victim"
      cp "$E2E_TMP/elsewhere/victim" "$E2E_TMP/victim.orig"
      ln -s "$E2E_TMP/elsewhere/victim" "$E2E_WORK/skarn25.hsc.tmp"
      echo "notes of the player's" >"$E2E_WORK/crafted.svg.tmp"
      cp "$E2E_WORK/crafted.svg.tmp" "$E2E_TMP/notes.orig"
    else
      # Fill what is left; the file system then refuses every new byte.
      dd if=/dev/zero of="$E2E_WORK/filler" bs=4096 2>/dev/null
      dd if=/dev/zero of="$E2E_WORK/filler-tail" bs=1 2>/dev/null
      [ "$(df --output=avail -B1 "$E2E_WORK" | tail -n1 | tr -d ' ')" = 0 ] ||
        e2e_fail "the small file system still has room"
    fi
    ;;
  killed)
    e2e_write_saved_game "$E2E_WORK/last-life.svg" 5000 1 1
    ;;
  linked-table)
    e2e_write_saved_game "$E2E_WORK/last-life.svg" 5000 1 1
    mkdir "$E2E_TMP/shared"
    mv "$E2E_WORK/skarn25.hsc" "$E2E_TMP/shared/scores.hsc"
    ln -s "$E2E_TMP/shared/scores.hsc" "$E2E_WORK/skarn25.hsc"
    ;;
  shared-folder)
    e2e_write_saved_game "$E2E_WORK/save.svg" 7777 1000 3
    chmod 666 "$E2E_WORK/save.svg" "$E2E_WORK/skarn25.hsc"
    inodes=$(stat -c %i "$E2E_WORK/save.svg" "$E2E_WORK/skarn25.hsc")
    if [ "$(id -u)" = 0 ]; then
      # The player may pass through the test's folders and read the data
      # files, but the working folder stays root's.
      chmod 711 "$E2E_TMP"
      chmod 755 "$E2E_WORK" "$E2E_HOME" 2>/dev/null
      # The game's PATH leaves out the folder of xmessage, so setpriv by its path.
      printf '#!/bin/sh\nexec "%s" --reuid=65534 --regid=65534 --clear-groups "%s"\n' \
        "$(command -v setpriv)" "$E2E_GAME" >"$E2E_TMP/as-player"
      chmod 755 "$E2E_TMP/as-player"
      E2E_GAME=$E2E_TMP/as-player
    else
      chmod 555 "$E2E_WORK"
      trap 'rc=$?; chmod 755 "$E2E_WORK"; (exit $rc); e2e_cleanup' EXIT
    fi
    ;;
  *) e2e_fail "unknown mode $mode" ;;
esac

e2e_start_game
e2e_find_window 20
if [ "$mode" = shared-folder ] && [ "$(id -u)" = 0 ]; then
  [ "$(stat -c %u "/proc/$E2E_GAME_PID")" = 65534 ] || e2e_fail "the game does not run as uid 65534"
fi
e2e_title_to_menu

case $mode in
  own-temporaries | full-disk | shared-folder)
    # The table in memory no longer matches the file: the program will try
    # to write it at the end.
    e2e_click 470 155
    e2e_wait_screen 10 table is_high_scores "${table[@]}"
    e2e_click 440 435
    e2e_wait_screen 10 reset is_high_scores "${DEFAULT_ROWS[@]}"
    e2e_click 200 435
    e2e_wait_screen 10 menu is_menu
    e2e_menu_to_game

    svg=crafted.svg
    [ "$mode" = shared-folder ] && svg=save.svg
    records_load "$svg"
    records_open_selector F5 "Save Game" "$svg"
    records_choose_file ""
    e2e_wait_screen 10 overwrite is_alert "File Already Exists!" "Overwrite?"
    records_press Return
    if [ "$mode" = full-disk ]; then
      e2e_wait_screen 10 save-failed is_alert "Error Saving File"
      records_press Return
    fi
    records_wait_playing
    if [ "$mode" = full-disk ]; then
      cmp "$E2E_TMP/crafted.orig" "$E2E_WORK/crafted.svg" || e2e_fail "the failed save changed crafted.svg"
    else
      record=$(records_saved_record "$E2E_WORK/$svg")
      [[ $record == "score 7777 "* ]] || e2e_fail "the save over $svg holds $record"
    fi

    e2e_quit_game quit
    e2e_menu_to_exit
    if [ "$mode" = full-disk ]; then
      cmp "$E2E_TMP/table.orig" "$E2E_WORK/skarn25.hsc" || {
        "$E2E_TOOL" hsc-dump "$E2E_WORK/skarn25.hsc"
        e2e_fail "the table that could not be written replaced skarn25.hsc"
      }
      records_expect_files skarn25.hsc crafted.svg filler filler-tail
    elif [ "$mode" = shared-folder ]; then
      records_expect_table "$E2E_WORK/skarn25.hsc" "${DEFAULT_ROWS[@]}"
      [ "$(stat -c %i "$E2E_WORK/save.svg" "$E2E_WORK/skarn25.hsc")" = "$inodes" ] ||
        e2e_fail "the files were replaced, not written in place"
      records_expect_files skarn25.hsc save.svg
    else
      [ -f "$E2E_WORK/skarn25.hsc" ] && [ ! -L "$E2E_WORK/skarn25.hsc" ] ||
        e2e_fail "skarn25.hsc is no longer a plain file"
      records_expect_table "$E2E_WORK/skarn25.hsc" "${DEFAULT_ROWS[@]}"
      cmp "$E2E_TMP/victim.orig" "$E2E_TMP/elsewhere/victim" || e2e_fail "the file skarn25.hsc.tmp links to changed"
      [ "$(readlink "$E2E_WORK/skarn25.hsc.tmp")" = "$E2E_TMP/elsewhere/victim" ] ||
        e2e_fail "skarn25.hsc.tmp is no longer the player's link"
      cmp "$E2E_TMP/notes.orig" "$E2E_WORK/crafted.svg.tmp" || e2e_fail "crafted.svg.tmp changed"
      records_expect_files skarn25.hsc crafted.svg skarn25.hsc.tmp crafted.svg.tmp
    fi
    ;;
  linked-table)
    e2e_menu_to_game
    records_load last-life.svg
    POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 40 name-box is_name_box
    records_type Li
    records_press Cyrillic_a 0.08
    records_type nk
    e2e_wait_screen 5 typed shows_typed_name Link
    records_press Return 0.3
    rows=("${table[@]:0:5}" "5000 1 Link" "${table[@]:5:9}")
    e2e_wait_screen 10 new-entry is_high_scores "${rows[@]}"
    e2e_click 200 435
    e2e_wait_screen 10 menu is_menu
    e2e_menu_to_exit
    [ "$(readlink "$E2E_WORK/skarn25.hsc")" = "$E2E_TMP/shared/scores.hsc" ] ||
      e2e_fail "skarn25.hsc is no longer the link to the shared table"
    records_expect_table "$E2E_TMP/shared/scores.hsc" "${rows[@]}"
    records_expect_files skarn25.hsc last-life.svg
    [ "$(ls -A "$E2E_TMP/shared")" = scores.hsc ] || e2e_fail "the shared folder holds: $(ls -A "$E2E_TMP/shared")"
    ;;
  killed)
    e2e_menu_to_game
    records_load last-life.svg
    POINTER="$E2E_PARK_X $E2E_PARK_Y" e2e_wait_screen 40 name-box is_name_box
    records_type Gone
    records_press Return 0.3
    rows=("${table[@]:0:5}" "5000 1 Gone" "${table[@]:5:9}")
    e2e_wait_screen 10 new-entry is_high_scores "${rows[@]}"
    kill -KILL "$E2E_GAME_PID"
    e2e_wait_exit 10
    [ "$E2E_STATUS" = 137 ] || e2e_fail "the killed program ended with status $E2E_STATUS"
    records_expect_table "$E2E_WORK/skarn25.hsc" "${rows[@]}"
    records_expect_files skarn25.hsc last-life.svg

    # The next run reads the entry back; Reset empties the file at once.
    e2e_start_game
    e2e_find_window 20
    e2e_title_to_menu
    e2e_click 470 155
    e2e_wait_screen 10 read-back is_high_scores "${rows[@]}"
    e2e_click 440 435
    e2e_wait_screen 10 reset is_high_scores "${DEFAULT_ROWS[@]}"
    kill -KILL "$E2E_GAME_PID"
    e2e_wait_exit 10
    records_expect_table "$E2E_WORK/skarn25.hsc" "${DEFAULT_ROWS[@]}"
    records_expect_files skarn25.hsc last-life.svg
    ;;
esac
echo "ok: $mode: the table and the saved game were written or kept whole, nothing else touched"
