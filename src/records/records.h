// Records: the high-score table (file, screen, entry of a finished game), the
// name-entry box and the saved games. Start-up reads the table; a named
// entry, a reset and shutdown write it. The start-game menu opens the
// high-score screen, and the game loop calls GotHighScore at game over and
// SaveGame / LoadGame on F5 / F6.
#pragma once

#include <cstddef>
#include <cstdint>

struct Player;

// Held by number in the records tests of tests/unit (the file layouts: 15
// rows, 24-byte records, 360 and 45 bytes) and end to end in
// tests/e2e/records_lib.sh and menus_lib.sh (15 rows).
constexpr int HIGH_SCORE_COUNT = 15;
constexpr int NAME_CHARS_MAX = 14;  // characters the name box accepts
constexpr int NAME_FIELD = 16;      // bytes of HighScore::name

// One entry; the same 24 bytes in memory and in skarn25.hsc (little-endian).
struct HighScore {
  int32_t score;
  int32_t wave;
  char name[NAME_FIELD];  // NUL-terminated when sound; a damaged file may lack the NUL
};
static_assert(sizeof(HighScore) == 24, "HighScore is the 24-byte file record");

extern HighScore HighScores[HIGH_SCORE_COUNT];
// The name the next save offers: any file name the selector returns (its
// buffer holds 255 characters) fits whole.
constexpr int GAME_NAME_SIZE = 256;
extern char current_game_name[GAME_NAME_SIZE];

#define HIGH_SCORE_FILE "skarn25.hsc"
#define DEFAULT_NAME "Rock Crusher"
#define GAMESG "Skarnovellarium v2.5 for Windows"
#define UNTITLED_GAME "untitled.svg"
constexpr int HIGH_SCORE_RECORD_SIZE = 24;
constexpr int HIGH_SCORE_FILE_SIZE = HIGH_SCORE_COUNT * HIGH_SCORE_RECORD_SIZE;  // 360
constexpr int PLAYER_IMAGE_SIZE = 12;
constexpr int GAMESG_SIZE = 33;  // the text and its NUL
constexpr int SAVED_GAME_SIZE = PLAYER_IMAGE_SIZE + GAMESG_SIZE;  // 45

// ---- Texts the records screens show ----------------------------------------
#define TXT_HIGH_SCORES_TITLE "H I G H   S C O R E S"
#define TXT_HEAD_NAME "Name"
#define TXT_HEAD_SCORE "Score"
#define TXT_HEAD_WAVE "Wave"
#define HSC_FMT_RANK_NAME "%2d     %s"
#define HSC_FMT_SCORE "%07d"
#define HSC_FMT_WAVE "%02d"
#define TXT_BTN_EXIT "E x i t"
#define TXT_BTN_RESET "R e s e t"
#define TXT_NAME_BOX_TITLE "You Got A High Score!"
#define TXT_SAVE_TITLE "Save Game"
#define TXT_LOAD_TITLE "Load Game"
#define SAVED_GAME_FILTER "svg"
#define TXT_FILE_EXISTS "File Already Exists!"
#define TXT_OVERWRITE "Overwrite?"
#define TXT_OK "OK"
#define TXT_CANCEL "Cancel"
#define TXT_SAVE_FAILED "Error Saving File"
#define TXT_OPEN_FAILED "Error Opening File!"
#define TXT_NOT_A_SAVED_GAME "Not A Saved Game!"

// Results of the file functions below; the dialogs pick their alert by them.
enum RecordResult {
  RECORD_OK = 0,
  RECORD_CANNOT_OPEN = -1,   // nothing was read, or the file could not be created
  RECORD_WRITE_FAILED = -2,  // opened, but a write, flush or close failed
  RECORD_TOO_SHORT = -3,     // fewer than the 12 bytes of a saved game
};

// ---- The table (highscore_table.cpp) ----------------------------------------
// The default table: 15 x {0, 1, "Rock Crusher"}.
void default_high_scores();
// Rank index (0..14) a finished game's score would take, or -1 when it does
// not beat rank 15. Equal scores go below the ones already there.
int high_score_place(int32_t score);
// Makes room for the score at its place (the old rank 15 drops out) and sets
// the entry's score and wave; the name is whatever moved there. Returns the
// place, or -1 with the table untouched when the score does not qualify.
int make_room_for_high_score(int32_t score, int32_t wave);
// Stores a typed name (at most 15 characters are kept) in entry `place`.
void set_high_score_name(int place, const char *name);
// One table row's three columns, as drawn; a name without a NUL in its 16
// bytes shows those 16 bytes and nothing after them.
void format_rank_and_name(char *out, size_t size, int rank, const HighScore &entry);
void format_score(char *out, size_t size, int32_t score);
void format_wave(char *out, size_t size, int32_t wave);

// ---- skarn25.hsc (highscore_file.cpp) ---------------------------------------
// The 360-byte file image of HighScores and back. Decoding takes `size` bytes
// (at most 360); entries or fields past them become all zero.
void encode_high_scores(unsigned char out[HIGH_SCORE_FILE_SIZE]);
void decode_high_scores(const unsigned char *in, size_t size);
// Reads a table file into HighScores (short files leave the rest zero).
// RECORD_OK, or RECORD_CANNOT_OPEN with HighScores untouched.
int read_high_scores_file(const char *path);
// Replaces the file at `path` with the table, all or nothing: on failure any
// earlier file stays as it was and no partial file is left behind.
int write_high_scores_file(const char *path);
// Start-up: the table from skarn25.hsc, or the defaults when there is none.
// An existing file that cannot be opened ends the program through Error.
void read_high_scores();
// Replaces skarn25.hsc with the table (after a named entry, a reset, and at
// shutdown); silently skipped on failure, leaving any earlier file intact.
void write_high_scores();

// ---- Replacing a file whole (atomic_file.cpp) --------------------------------
// Writes `size` bytes to a temporary made exclusively beside the file `path`
// finally names (a link is followed and kept), syncs it and renames it over
// that file, with the old file's owner (where allowed), group and mode. An
// existing file that is not writable, or not a regular file, is refused as an
// ordinary open would refuse it. Where the folder takes no new file but the
// file itself is writable, the file is written in place instead. RECORD_OK,
// RECORD_CANNOT_OPEN or RECORD_WRITE_FAILED; on failure the temporary is
// removed and the old file is left as it was. Nothing else is ever removed.
int replace_file(const char *path, const unsigned char *bytes, size_t size);
// The mkstemp pattern of the temporary for `path`: the hidden name
// ".NAME.XXXXXX" in the same folder. False when it does not fit.
bool temporary_pattern(char *out, size_t size, const char *path);

// ---- Screens (highscore_screen.cpp, name_entry.cpp) ---------------------------
void DrawHighScores();
void ViewHighScores();
void GotHighScore();
void GetHighScore();

// What one key does to the name being typed (`name` holds `*length`
// characters and a NUL; `code` is the key's character, the two flags the key
// states at that moment).
enum NameKey { NAME_KEY_NONE, NAME_KEY_ADDED, NAME_KEY_REMOVED, NAME_KEY_DONE };
NameKey name_entry_key(char *name, int *length, int code, int backspace_down, int enter_down);
// The name box's parts, drawn straight onto the screen.
void draw_name_box();
void draw_typed_name(const char *name);
void clear_name_field();

// ---- Saved games (savegame.cpp) -------------------------------------------------
// The 45-byte file image of a Player.
void encode_saved_game(const Player &p, unsigned char out[SAVED_GAME_SIZE]);
// Writes a saved game whole (see replace_file).
int save_game_file(const char *path, const Player &p);
// Reads the first 12 bytes of a saved game into *p. RECORD_OK, or
// RECORD_CANNOT_OPEN / RECORD_TOO_SHORT with *p untouched.
int load_saved_game_file(const char *path, Player *p);
// current_game_name = the file-name part of `path`, whole.
void take_game_name(const char *path);

void SaveGame();
void LoadGame();
