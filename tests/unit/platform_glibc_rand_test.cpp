// The sequence the Windows build deals its rocks, stars and explosions from
// is glibc's own rand() sequence, unseeded (srand(1) is the unseeded state)
// and after the seeds the tests give. Linux only: glibc's rand() is the
// reference.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/glibc_rand.h"

TEST(GlibcRand, DrawsGlibcsSequenceForEachSeed) {
  for (unsigned seed : {1u, 0u, 7u, 111u, 2147483647u}) {
    SCOPED_TRACE(seed);
    srand(seed);
    GlibcRand same(seed);
    for (int i = 0; i < 50000; i++) {
      const int want = rand();
      ASSERT_EQ(same.next(), want) << "draw " << i;
    }
  }
  srand(1);
  GlibcRand unseeded;
  for (int i = 0; i < 1000; i++) ASSERT_EQ(unseeded.next(), rand()) << "draw " << i;
}
