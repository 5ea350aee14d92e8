// Placeholder definitions until the records subsystem lands.
#include "records/records.h"
HighScore HighScores[HIGH_SCORE_COUNT];
char current_game_name[20] = "untitled.svg";
void default_high_scores() {}
void read_high_scores() {}
void write_high_scores() {}
void DrawHighScores() {}
void ViewHighScores() {}
void GotHighScore() {}
void GetHighScore() {}
void SaveGame() {}
void LoadGame() {}
