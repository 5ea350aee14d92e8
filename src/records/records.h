// Records: the high-score table (file, screen, entry of a finished game), the
// name-entry box and the saved games.
#pragma once

#include <cstdint>

constexpr int HIGH_SCORE_COUNT = 15;
constexpr int NAME_CHARS_MAX = 14;  // characters the name box accepts

// One entry; the same 24 bytes in memory and in skarn25.hsc (little-endian).
struct HighScore {
  int32_t score;
  int32_t wave;
  char name[16];  // NUL-terminated when sound; a damaged file may lack the NUL
};
static_assert(sizeof(HighScore) == 24, "HighScore is the 24-byte file record");

extern HighScore HighScores[HIGH_SCORE_COUNT];
extern char current_game_name[20];

#define HIGH_SCORE_FILE "skarn25.hsc"
#define DEFAULT_NAME "Rock Crusher"
#define GAMESG "Skarnovellarium v2.5 for Windows"
constexpr int SAVED_GAME_SIZE = 45;

// The default table: 15 x {0, 1, "Rock Crusher"}.
void default_high_scores();
// Start-up: the table from skarn25.hsc, or the defaults when there is none.
// An existing file that cannot be opened ends the program through Error.
void read_high_scores();
// Shutdown: replaces skarn25.hsc with the table; silently skipped on failure,
// leaving any earlier file intact.
void write_high_scores();

void DrawHighScores();
void ViewHighScores();
void GotHighScore();
void GetHighScore();

void SaveGame();
void LoadGame();
