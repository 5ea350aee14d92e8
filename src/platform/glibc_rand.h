// glibc's rand() as it draws after srand(seed) (without srand: seed 1): its
// additive generator of 31 words, seeded and stirred 310 times. Systems whose C library draws
// another sequence take this one, so that every system deals the same rocks,
// stars and explosions from the same start.
#pragma once

#include <cstdint>

class GlibcRand {
 public:
  explicit GlibcRand(uint32_t seed = 1) {
    if (seed == 0) seed = 1;
    int32_t word = static_cast<int32_t>(seed);
    r_[0] = seed;
    for (int i = 1; i < WORDS; i++) {
      // 16807 * word mod (2^31 - 1), without overflowing 32 bits.
      const int32_t hi = word / 127773;
      const int32_t lo = word % 127773;
      word = 16807 * lo - 2836 * hi;
      if (word < 0) word += 2147483647;
      r_[i] = static_cast<uint32_t>(word);
    }
    for (int i = 0; i < WORDS * 10; i++) next();
  }

  // The next number, 0 .. 2^31 - 1.
  int next() {
    r_[front_] += r_[rear_];
    const uint32_t value = r_[front_] >> 1;
    front_ = front_ + 1 == WORDS ? 0 : front_ + 1;
    rear_ = rear_ + 1 == WORDS ? 0 : rear_ + 1;
    return static_cast<int>(value);
  }

 private:
  static constexpr int WORDS = 31;
  uint32_t r_[WORDS];
  int front_ = 3;
  int rear_ = 0;
};
