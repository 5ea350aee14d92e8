# What the records tests share, sourced after lib.sh and menus_lib.sh: the
# library's own dialogs over a game (the file selector of F5 and F6, the
# alert boxes), the name box, typing a name the way a player does, and
# high-score files laid down before the game starts.
#
# The dialogs draw with Allegro's built-in font at places the library works
# out itself, so their texts are looked for anywhere on the capture
# (skarn_e2e_tool gui-text) in the dialogs' text colour.

RECORDS_GUI_TEXT=15

# Every given text of the library's dialogs shows on the capture $1.
shows_gui_text() {
  local shot=$1 line
  shift
  for line in "$@"; do
    "$E2E_TOOL" gui-text "$shot" "$RECORDS_GUI_TEXT" "$line" || return 1
  done
}

# The file selector with its title ("Save Game" or "Load Game") and, when
# given, the file name that its path field ends with.
is_selector() { shows_gui_text "$@"; }

# An alert box showing these lines, over a game.
is_alert() { is_game "$1" && shows_gui_text "$@"; }

# Play goes on: the game's status line, and none of the dialogs, nor the
# quit question.
is_playing() {
  local checks=(text "$1" "$E2E_DAT" "${GAME_STATUS[@]}"
    -- not text "$1" "$E2E_DAT" "${QUIT_QUESTION[@]}") title
  for title in "Save Game" "Load Game" "File Already Exists!" "Error Saving File" \
    "Error Opening File!"; do
    checks+=(-- not gui-text "$1" "$RECORDS_GUI_TEXT" "$title")
  done
  shows_all "${checks[@]}"
}

NAME_BOX_TITLE=("$GFX_FONT_CAPTION" centre 310 170 "$COL_NAME_BOX_TITLE" "You Got A High Score!")
is_name_box() { shows_text "$1" "$E2E_GFX" "${NAME_BOX_TITLE[@]}"; }
# The name box showing this name (drawn at the field's left, in white).
shows_typed_name() {
  shows_all text "$1" "$E2E_GFX" "${NAME_BOX_TITLE[@]}" \
    -- text "$1" "$E2E_GFX" 23 left 245 212 15 "$2"
}

# The quit question the game asks on Esc.
asks_quit_or_plays() { asks_to_quit "$1" || is_playing "$1"; }

# One key held briefly, the way a finger presses it: long enough for the
# game to see it down (it reads Backspace and Enter as held keys), too short
# for the X server's auto-repeat. Press, pause and release go to one xdotool,
# so a busy machine cannot stretch the hold into repeats.
records_press() { e2e_tap "$1" "${2:-0.15}"; }

# Types a name one key at a time: capitals with Shift, a blank as space.
records_type() {
  local text=$1 i c k
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      ' ') k=space ;;
      [A-Z]) k=shift+${c,,} ;;
      *) k=$c ;;
    esac
    records_press "$k" 0.08
    sleep 0.05
  done
}

# F5 or F6 in a game ($1), waiting for the selector titled $2 (and showing the
# file name $3 in its path field, when given).
records_open_selector() {
  local key=$1
  shift
  records_press "$key"
  e2e_wait_screen 10 selector is_selector "$@"
}

# In the selector: type a name (may be empty) and choose it with Enter.
records_choose_file() {
  [ -z "$1" ] || timeout 10 xdotool type --delay 60 "$1"
  sleep 0.1
  records_press Return
}

# Back in the game with no dialog left open.
records_wait_playing() { e2e_wait_screen 10 playing is_playing; }

# F6, the file typed into the selector: the game goes on with its record.
records_load() {
  records_open_selector F6 "Load Game"
  records_choose_file "$1"
  records_wait_playing
}

# Cancels an alert with Esc. The alert reacts to the key at once, so the key
# may still be down when the game polls next and asks whether to quit: No,
# then, and play goes on either way.
records_cancel_alert() {
  records_press Escape 0.05
  e2e_wait_screen 10 after-alert asks_quit_or_plays
  if asks_to_quit "$E2E_TMP/after-alert.pcx" >/dev/null; then
    records_press n 0.05
  fi
  records_wait_playing
}

# A high-score file from 15 lines "score wave name" on standard input.
records_write_table() { "$E2E_TOOL" hsc-write "$1" || e2e_fail "cannot write the table $1"; }

# The file holds exactly these 15 rows ("score wave name", rank 1 first).
records_expect_table() {
  local file=$1 rank=0 row
  shift
  {
    echo "size 360"
    for row in "$@"; do
      rank=$((rank + 1))
      echo "$rank $row"
    done
  } >"$E2E_TMP/expected.hsc"
  "$E2E_TOOL" hsc-dump "$file" >"$E2E_TMP/actual.hsc" 2>&1
  diff "$E2E_TMP/expected.hsc" "$E2E_TMP/actual.hsc" || e2e_fail "$(basename "$file") does not hold the expected table"
}

# The saved game's dump line "score S health H wave W" of a file that is 45
# bytes long and ends in the standard trailer.
records_saved_record() {
  "$E2E_TOOL" svg-dump "$1" >"$E2E_TMP/svg.dump" || e2e_fail "cannot read $1"
  grep -qx 'size 45' "$E2E_TMP/svg.dump" && grep -qx 'trailer ok' "$E2E_TMP/svg.dump" ||
    e2e_fail "$(basename "$1") is not a 45-byte saved game: $(tr '\n' ' ' <"$E2E_TMP/svg.dump")"
  grep '^score ' "$E2E_TMP/svg.dump"
}

# Only these names are left in the working folder (the data files aside):
# no temporary beside a file the game replaced, nothing half-written.
records_expect_files() {
  local want have
  want=$(printf '%s\n' "${E2E_DATA_FILES[@]}" "$@" | sort)
  have=$(ls -A "$E2E_WORK" | sort)
  [ "$want" = "$have" ] || e2e_fail "the working folder holds: $(echo $have)"
}
