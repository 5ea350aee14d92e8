// Pixel counts on the visible screen, for tests that check what a screen drew.
#pragma once
#include <allegro.h>

// Pixels of `colour` on the screen inside the box (edges included).
inline int count_colour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++)
      if (getpixel(screen, x, y) == colour) n++;
  return n;
}
