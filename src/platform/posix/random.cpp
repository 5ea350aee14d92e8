// The game's random numbers on Linux: the C library's own, unseeded.
#include <cstdlib>

#include "platform/platform.h"

int game_rand() { return rand(); }

void game_srand(unsigned seed) { srand(seed); }
