# Screens a player sees, for the menu and play tests: sourced after lib.sh.
# The menus take no screenshot of their own (F10 works on the title and in a
# game only), so their pictures are X captures of the game's window, mapped
# back to palette indices; skarn_e2e_tool then checks texts, buttons and
# pictures at the places where the game draws them. Every wait polls with a
# bound, since fades and a busy machine make timing vary.

e2e_need_numbers
E2E_DAT=$E2E_WORK/skarn2.dat
E2E_GFX=$E2E_WORK/graphics.dat

# Where the pointer rests while a menu is captured: right of every button and
# clear of every text, so it covers nothing a check looks at.
E2E_PARK_X=620
E2E_PARK_Y=350

# X capture of the window to $E2E_TMP/$1.pcx; fails while the palette fades.
# A window showing the picture bigger or elsewhere than at its top-left (see
# E2E_SCALE in lib.sh) must show it sharp, every game pixel a block of one
# colour, with black around it; the capture is then of the picture at 1x.
# Reading the window, taking it apart and mapping it back is one run of the
# test tool; where its own GetImage cannot read the window (status 3, or no
# answer from the server), the capture is taken another way, as
# e2e_capture_window does. What the tool says goes to standard output.
e2e_xshot() {
  local ppm=$E2E_TMP/$1.ppm pcx=$E2E_TMP/$1.pcx steps rc
  steps=(x-shot "$ppm" "$pcx" "$E2E_DAT")
  if [ "$E2E_SCALE$E2E_PIC_X$E2E_PIC_Y" != 100 ]; then
    steps=(x-unscale "$ppm" "$E2E_TMP/$1.1x.ppm" "$E2E_SCALE" "$E2E_PIC_X" "$E2E_PIC_Y"
      -- x-shot "$E2E_TMP/$1.1x.ppm" "$pcx" "$E2E_DAT")
  fi
  if [ "${E2E_CAPTURE:-}" != composite ]; then
    "$E2E_TOOL" all x-get "$E2E_WIN" "$ppm" -- "${steps[@]}"
    rc=$?
    [ "$rc" -eq 3 ] || [ "$rc" -gt 128 ] || return "$rc"
  fi
  e2e_capture_window "$ppm" && "$E2E_TOOL" all "${steps[@]}"
}

# One try: parks the pointer (at $E2E_PARK_X/Y unless the caller set
# POINTER="x y"), captures the window as $1 and runs check $2 on it with any
# further arguments; its output goes to $E2E_TMP/$1.check.
e2e_screen_is() {
  local name=$1 check=$2
  shift 2
  e2e_game_running || e2e_fail "the game ended while waiting for the $name screen"
  # shellcheck disable=SC2086
  e2e_move ${POINTER:-$E2E_PARK_X $E2E_PARK_Y} >/dev/null
  xt_pause 0.15
  e2e_xshot "$name" >"$E2E_TMP/$name.check" 2>&1 &&
    "$check" "$E2E_TMP/$name.pcx" "$@" >"$E2E_TMP/$name.check" 2>&1
}

# Tries for at most $1 seconds until the screen passes the check; a test
# whose screens are slow to come by nature (a 9x picture the game scales
# itself, the Windows game under Wine) sets E2E_WAIT_SCALE to multiply that.
e2e_poll_screen() {
  local limit=$(($1 * ${E2E_WAIT_SCALE:-1})) start
  shift
  start=$(e2e_now)
  until e2e_screen_is "$@"; do
    e2e_within "$start" "$limit" || return 1
    xt_pause 0.2
  done
}

# The same, and the test fails when the screen does not come.
e2e_wait_screen() {
  e2e_poll_screen "$@" && return 0
  cat "$E2E_TMP/$2.check" 2>/dev/null
  e2e_root_shot "$E2E_TMP/$2-root.png" && SKARN_E2E_KEEP=1
  e2e_fail "no $2 screen within $(($1 * ${E2E_WAIT_SCALE:-1})) s (the last capture is $E2E_TMP/$2.pcx)"
}

# ---- What each screen must show --------------------------------------------

# text SHOT DATAFILE FONT left|centre X Y COLOUR TEXT
shows_text() { "$E2E_TOOL" text "$@"; }
# Several of the tool's checks in one run of it, in order, up to the first
# that fails: shows_all CHECK ARGS... -- [not] CHECK ARGS... (the checks as
# the tool names them: text, button with the graphics file after the shot,
# picture, gui-text; "not" passes where the check finds nothing). A screen
# is a dozen checks and is polled several times a second; a process each
# cost more than the checks.
shows_all() { "$E2E_TOOL" all "$@"; }
# button SHOT X1 Y1 X2 Y2 caption TEXT | picture INDEX, drawn raised
shows_button() {
  local shot=$1
  shift
  "$E2E_TOOL" button "$shot" "$E2E_GFX" "$@"
}

# The title picture, its two buttons drawn over it (the pointer parked on
# "Play Game", one of the places the check forgives).
is_title() { "$E2E_TOOL" pcx-title "$1" "$E2E_DAT"; }
TITLE_POINTER="150 95"

# The start-game menu: its picture and its five buttons where they belong
# (the pointer may rest on the picture, so a little of it may be hidden).
is_menu() {
  shows_all picture "$1" "$E2E_GFX" "$GFX_MENU_PICTURE" 135 25 masked 98 \
    -- button "$1" "$E2E_GFX" 50 140 290 170 caption "Start Game" \
    -- button "$1" "$E2E_GFX" 350 140 590 170 caption "View High Scores" \
    -- button "$1" "$E2E_GFX" 200 200 440 230 caption "Credits" \
    -- button "$1" "$E2E_GFX" 50 260 290 290 caption "Game Options" \
    -- button "$1" "$E2E_GFX" 350 260 590 290 caption "Previous Menu"
}

is_menu_or_title() { is_menu "$1" || is_title "$1"; }

# The options screen showing these switch captions and volumes:
# is_options SHOT "Sound On|Off" "Music On|Off" SOUND_VOLUME MUSIC_VOLUME
is_options() {
  local shot=$1 g=$E2E_GFX
  shows_all text "$shot" "$g" 7 centre 320 20 15 "O P T I O N S" \
    -- text "$shot" "$g" 19 centre 195 160 15 "Sound Volume" \
    -- text "$shot" "$g" 19 centre 455 160 15 "Music Volume" \
    -- button "$shot" "$g" "${OPTIONS_EXIT[@]}" caption "E x i t" \
    -- button "$shot" "$g" "${OPTIONS_SOUND_SWITCH[@]}" caption "$2" \
    -- button "$shot" "$g" "${OPTIONS_MUSIC_SWITCH[@]}" caption "$3" \
    -- button "$shot" "$g" "${OPTIONS_SOUND_DOWN[@]}" picture "$GFX_ARROW_DOWN" \
    -- button "$shot" "$g" "${OPTIONS_SOUND_READOUT[@]}" caption "$4" \
    -- button "$shot" "$g" "${OPTIONS_SOUND_UP[@]}" picture "$GFX_ARROW_UP" \
    -- button "$shot" "$g" "${OPTIONS_MUSIC_DOWN[@]}" picture "$GFX_ARROW_DOWN" \
    -- button "$shot" "$g" "${OPTIONS_MUSIC_READOUT[@]}" caption "$5" \
    -- button "$shot" "$g" "${OPTIONS_MUSIC_UP[@]}" picture "$GFX_ARROW_UP"
}

# The game point in the middle of a button's box (X1 Y1 X2 Y2), "X Y".
box_centre() { echo $((($1 + $3) / 2)) $((($2 + $4) / 2)); }

# The high-score screen with its buttons and these rows, each given as
# "score wave name" (rank 1 first; rows not given are not checked).
is_high_scores() {
  local shot=$1 g=$E2E_GFX rank=0 row score wave name y rank_name score_text wave_text checks
  shift
  checks=(text "$shot" "$g" 7 centre 320 20 15 "H I G H   S C O R E S"
    -- text "$shot" "$g" 23 left 150 60 15 "Name"
    -- text "$shot" "$g" 23 left 380 60 15 "Score"
    -- text "$shot" "$g" 23 left 450 60 15 "Wave"
    -- button "$shot" "$g" 100 420 300 450 caption "E x i t"
    -- button "$shot" "$g" 340 420 540 450 caption "R e s e t")
  for row in "$@"; do
    rank=$((rank + 1))
    read -r score wave name <<<"$row"
    y=$((80 + 20 * (rank - 1)))
    printf -v rank_name '%2d     %s' "$rank" "$name"
    printf -v score_text '%07d' "$score"
    printf -v wave_text '%02d' "$wave"
    checks+=(-- text "$shot" "$g" 23 left 55 "$y" 15 "$rank_name"
      -- text "$shot" "$g" 23 left 380 "$y" 15 "$score_text"
      -- text "$shot" "$g" 23 left 460 "$y" 15 "$wave_text")
  done
  shows_all "${checks[@]}"
}

# The fifteen rows of a table nobody has played into.
DEFAULT_ROWS=()
for _ in $(seq 1 15); do DEFAULT_ROWS+=("0 1 Rock Crusher"); done

# A game: the status line, read from the playfield.
GAME_STATUS=("$FONT_STATUS" left 7 1 "$COL_STATUS" "Score : ")
is_game() { shows_text "$1" "$E2E_DAT" "${GAME_STATUS[@]}"; }

# The credits: their picture fills the screen, the scrolling lines aside.
is_credits() { "$E2E_TOOL" picture "$1" "$E2E_DAT" "$CREDITS_PICTURE" 0 0 opaque 90; }

# ---- Getting around ----------------------------------------------------------

# The game in its own X server, from a folder with the data files, up to its
# start-game menu; "capture-sound" sends its sound output to $E2E_WAV.
e2e_launch_to_menu() {
  e2e_start_xvfb
  e2e_data_files_except
  [ "${1:-}" = capture-sound ] && e2e_capture_sound
  e2e_start_game
  e2e_find_window 20
  e2e_title_to_menu
}

# Does $1 until the screen passes check $3 (captured as $2), at most 4 times:
# an action made while a fade still runs is not seen.
act_until() {
  local action=$1 name=$2 check=$3 i
  shift 3
  for i in 1 2 3 4; do
    $action
    e2e_poll_screen 6 "$name" "$check" "$@" && return 0
  done
  e2e_wait_screen 1 "$name" "$check" "$@"
}

# From the title to the start-game menu, clicking "Play Game" until the menu
# shows (a click made while the title still fades in is not seen).
e2e_title_to_menu() {
  local i
  for i in 1 2 3 4 5; do
    e2e_click 215 102
    e2e_poll_screen 5 menu is_menu && return 0
  done
  e2e_fail "the start-game menu did not open from the title"
}

# From the start-game menu out of the program by mouse: "Previous Menu",
# then the title's "Exit", which must end the game with status 0.
e2e_menu_to_exit() {
  local i
  for i in 1 2 3 4; do
    e2e_click 470 275
    POINTER=$TITLE_POINTER e2e_poll_screen 6 title is_title && break
  done
  e2e_repeat_until_exit 20 e2e_click 435 102
  e2e_expect_status 0
}

# From the menu into a game: the first frame shows the full health.
e2e_menu_to_game() {
  e2e_click 170 155
  e2e_poll_screen 10 game is_game || e2e_fail "no game started from the menu"
}

# A signed 32-bit number as its four little-endian bytes (the files' order).
le32_bytes() {
  local v=$(($1 & 0xffffffff)) k
  for k in 0 8 16 24; do printf "\\x$(printf %02x $(((v >> k) & 255)))"; done
}

# A high-score file: the rows given as "score wave name" from rank 1 down,
# the rest default entries.
e2e_write_table() {
  local file=$1 row score wave name r=0
  shift
  {
    for row in "$@"; do
      read -r score wave name <<<"$row"
      le32_bytes "$score"
      le32_bytes "$wave"
      printf '%s' "$name"
      head -c $((16 - ${#name})) /dev/zero
      r=$((r + 1))
    done
    while [ $r -lt 15 ]; do
      le32_bytes 0
      le32_bytes 1
      printf 'Rock Crusher\0\0\0\0'
      r=$((r + 1))
    done
  } >"$file"
}

# ---- In a game -----------------------------------------------------------------

# The game's own screenshot during play, copied to $E2E_TMP/$1.pcx: F10 is
# read on every pass while held, so a short hold writes it a few times (the
# game reads the keyboard once a pass: a hold shorter than a slow pass may be
# missed, and is tried again); the copy is of a whole file, taken while the
# game was not writing it.
e2e_game_shot() {
  local name=$1 i
  rm -f "$E2E_WORK/skarn25.pcx"
  for i in 1 2 3 4 5 6 7 8 9 10; do
    e2e_game_running || e2e_fail "the game ended before its screenshot"
    timeout 5 xdotool keydown F10 sleep 0.1 keyup F10
    sleep 0.05
    if [ -s "$E2E_WORK/skarn25.pcx" ]; then
      e2e_copy_screenshot "$E2E_WORK/skarn25.pcx" "$E2E_TMP/$name.pcx"
      return 0
    fi
  done
  e2e_fail "F10 in the game wrote no skarn25.pcx"
}

# Game screenshots $2 1, $2 2, ... taken one after the other for $1 seconds,
# a few a second (an explosion shows for 0.63 s); E2E_SHOTS says how many.
e2e_game_shots() {
  local end=$((${EPOCHREALTIME/./} + $1 * 1000000))
  E2E_SHOTS=0
  while [ "${EPOCHREALTIME/./}" -lt "$end" ]; do
    E2E_SHOTS=$((E2E_SHOTS + 1))
    e2e_game_shot "$2$E2E_SHOTS"
  done
}

# The scene of a shot (status, ship, flame, bullets, rocks, explosion pixels).
e2e_scene() { "$E2E_TOOL" scene "$E2E_TMP/$1.pcx" "$E2E_DAT" >"$E2E_TMP/$1.scene" || e2e_fail "cannot read $1.pcx"; }
# One value of a scene: scene_value NAME KEY prints the first field after KEY.
scene_value() { awk -v k="$2" '$1 == k { print $2; exit }' "$E2E_TMP/$1.scene"; }

# The game's last frame, under the name box (captured as $1): the pass that
# ended the game drew it, so its status line shows the health that ran out.
e2e_expect_health_gone() {
  local health
  e2e_scene "$1"
  health=$(scene_value "$1" health)
  [[ $health =~ ^-?[0-9]+$ ]] && [ "$health" -le 0 ] ||
    e2e_fail "the last frame of the game shows health $health (capture $E2E_TMP/$1.pcx)"
  e2e_log "the last frame shows health $health"
}

# A key pressed for a few game passes (too short for the auto-repeat).
e2e_tap() { timeout 5 xdotool keydown "$1" sleep "${2:-0.05}" keyup "$1"; }
# A key pressed in a game, which reads the keyboard once a pass: held long
# enough that a pass slowed down by a busy machine still sees it, and still
# too short for the auto-repeat.
e2e_press() { e2e_tap "$1" 0.25; }

# The pause texts over a frozen game.
is_paused() {
  shows_all text "$1" "$E2E_DAT" "$FONT_PAUSE" centre 320 240 "$COL_PAUSE" "Paused" \
    -- text "$1" "$E2E_DAT" "$FONT_STATUS" centre 320 280 "$COL_PAUSE" "Press [C] to continue..."
}

# Pauses (after the xdotool steps given, in the same instant) and captures
# the frozen screen as $1; its scene goes to $1.scene.
e2e_pause_game() {
  local shot=$1 i
  shift
  timeout 5 xdotool "$@" keydown p sleep 0.25 keyup p
  for i in 1 2; do
    e2e_poll_screen 4 "$shot" is_paused && break
    e2e_press p
  done
  e2e_wait_screen 4 "$shot" is_paused
  e2e_scene "$shot"
}
# C must still be down when the pause looks at it after reading the key; the
# first frame drawn after the pause covers its texts.
e2e_resume_game() {
  local i
  for i in 1 2 3; do
    e2e_tap c 0.3
    e2e_poll_screen 3 resumed is_not_paused && return 0
  done
  e2e_fail "C did not end the pause"
}
is_not_paused() { ! is_paused "$1"; }

QUIT_QUESTION=("$FONT_STATUS" left 130 240 "$COL_TEXT" "Are you sure you want to quit? (y/n)")
asks_to_quit() { shows_text "$1" "$E2E_DAT" "${QUIT_QUESTION[@]}"; }

# Esc, then Y once the question shows: back to the start-game menu. $1
# names the capture of the question.
e2e_quit_game() {
  local i
  for i in 1 2; do
    e2e_press Escape
    e2e_poll_screen 4 "$1" asks_to_quit && break
  done
  e2e_wait_screen 4 "$1" asks_to_quit
  timeout 5 xdotool key y
  e2e_wait_screen 10 menu is_menu
}

# A saved game of this score, health and wave, as the game writes one.
e2e_write_saved_game() {
  { le32_bytes "$2"; le32_bytes "$3"; le32_bytes "$4"; printf 'Skarnovellarium v2.5 for Windows\0'; } >"$1"
}

# The library's file selector for loading, over a game (its title in the
# dialogs' text colour), and a game with no such selector over it.
shows_load_selector() { "$E2E_TOOL" gui-text "$1" 15 "Load Game" >/dev/null; }
plays_without_load_selector() {
  shows_all text "$1" "$E2E_DAT" "${GAME_STATUS[@]}" -- not gui-text "$1" 15 "Load Game"
}

# F6 in a game, and the file typed into the selector once it shows: the game
# then plays on with the score, health and wave of that file.
e2e_load_saved_game() {
  local i
  for i in 1 2 3; do
    e2e_press F6
    e2e_poll_screen 5 load-selector shows_load_selector && break
  done
  e2e_wait_screen 1 load-selector shows_load_selector
  timeout 10 xdotool type --delay 20 "$1"
  sleep 0.2
  timeout 5 xdotool key Return
  e2e_wait_screen 10 loaded plays_without_load_selector
}
