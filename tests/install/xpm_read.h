// XPM data read through libXpm for the icon test. Kept apart from the tests
// themselves: X11's headers define names (None, Mask...) that clash with
// GoogleTest's and the generator's.
#pragma once

#include <string>
#include <vector>

struct XpmPicture {
  int w = 0, h = 0;
  std::vector<std::string> colour;  // per pixel, row by row: "#RRGGBB" or "None"
  std::string error;                // empty when the data parsed
};

XpmPicture read_xpm(const char *const *data);
