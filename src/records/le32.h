// Little-endian 32-bit fields, packed and unpacked byte by byte so that the
// high-score file and saved games read back the same on any machine. Used by
// highscore_file.cpp and savegame.cpp.
#pragma once

#include <cstdint>

inline void put_le32(unsigned char *p, int32_t v) {
  const uint32_t u = static_cast<uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
  p[2] = static_cast<unsigned char>(u >> 16);
  p[3] = static_cast<unsigned char>(u >> 24);
}

inline int32_t get_le32(const unsigned char *p) {
  const uint32_t u = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return static_cast<int32_t>(u);
}
