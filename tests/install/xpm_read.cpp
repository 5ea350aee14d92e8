// read_xpm (xpm_read.h): libXpm parses the data without a display.
#include "xpm_read.h"

#include <X11/xpm.h>

// Looks up each pixel's index in libXpm's colour table; when parsing fails, only the error is set
// and the size stays 0.
XpmPicture read_xpm(const char *const *data) {
  XpmPicture out;
  XpmImage image;
  XpmInfo info;
  if (XpmCreateXpmImageFromData(const_cast<char **>(data), &image, &info) != XpmSuccess) {
    out.error = "libXpm cannot parse the data";
    return out;
  }
  out.w = static_cast<int>(image.width);
  out.h = static_cast<int>(image.height);
  out.colour.reserve(static_cast<size_t>(out.w) * out.h);
  for (unsigned i = 0; i < image.width * image.height; i++) {
    const XpmColor &c = image.colorTable[image.data[i]];
    // An entry without a colour string gives "", which equals neither a "#RRGGBB" value nor
    // "None".
    out.colour.push_back(c.c_color ? c.c_color : "");
  }
  // The pixels hold copies of the strings, so libXpm's tables can go.
  XpmFreeXpmImage(&image);
  XpmFreeXpmInfo(&info);
  return out;
}
