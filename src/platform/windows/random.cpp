// The game's random numbers on Windows: glibc's sequence, not the Windows C
// library's (which draws other numbers, only up to 32767), so a game dealt
// here is the game the Linux build deals.
#include "platform/glibc_rand.h"
#include "platform/platform.h"

namespace {

GlibcRand numbers;

}  // namespace

int game_rand() { return numbers.next(); }

void game_srand(unsigned seed) { numbers = GlibcRand(seed); }
