// Where the game's picture goes on a desktop: the arithmetic behind the
// scaled window (src/platform/x11/scaled_window.cpp), kept apart from X so that it can
// be tested without a display. The picture is only ever shown at a whole
// multiple of its size, so every game pixel is a square block of one colour.
#pragma once

#include <cstddef>

struct Box {
  int x, y, w, h;
};

// The extents a window manager's frame adds around a window.
struct FrameExtents {
  int left, right, top, bottom;
};

// The picture's scale and its top-left corner inside a window.
struct Placement {
  int scale;
  int x, y;
};

// The largest whole s >= 1 for which s times the picture fits in w x h.
int whole_scale(int w, int h, int picture_w, int picture_h);

// The picture at its largest whole scale, centred in a window of w x h (the
// offsets are negative when the window is smaller than the picture).
Placement place_picture(int w, int h, int picture_w, int picture_h);

// The picture coordinate under window coordinate v, along one axis whose
// picture starts at `origin`: rounds down, so the border before the picture
// is negative and the border after it lies past the picture's edge.
int to_picture(int v, int origin, int scale);

// Whether window point (x, y) shows a pixel of the picture.
bool shows_picture(int x, int y, const Placement &at, int picture_w, int picture_h);

// The smallest picture rectangle whose scaled pixels cover window rectangle
// `b`, clipped to the picture (w or h 0 when none of it is covered).
Box picture_under(const Box &b, const Placement &at, int picture_w, int picture_h);

// A nearest-neighbour map from window pixels to picture pixels along one
// axis, in the X server's 16.16 fixed point: window pixel v samples picture
// point ((v + 1/2) * step + offset) / 65536, whose pixel is that point
// rounded down.
struct FixedMap {
  int step, offset;
};

// A map that sends every window pixel v of [0, length * scale) to picture
// pixel v / scale and no other, each sample point at least `margin`
// 1/65536ths inside its pixel (room for the server's own rounding); false
// when 16.16 has no such map (scales past a dozen or so). 65536 / scale
// rounded down, as a plain 1/scale transform has it, drifts a pixel across
// a 9x row.
bool exact_fixed_map(int scale, int length, int margin, FixedMap *map);

// Whole picture pixels in a pointer movement of `moved` window pixels at
// `scale` (held pointer, mickey mode); the part of a pixel left over waits in
// *rest for the next movement, so slow ones add up instead of being lost.
int picture_steps(int moved, int scale, int *rest);

// Where the s x s block of picture pixel (x, y) starts in an image of the
// picture scaled s times, `line` bytes a row and `bpp` bytes a pixel: past
// 2 GB from a scale of 42 up.
size_t block_start(int x, int y, int s, int line, int bpp);

// The common part of two rectangles (w or h 0 when they do not meet).
Box intersect(const Box &a, const Box &b);

// The scale a window opens at: the largest whole multiple of the picture
// that fits, frame included, in the part of the monitor the window manager
// leaves free (its work area; the whole monitor without one), never below 1.
int opening_scale(const Box &monitor, const Box *work_area, const FrameExtents &frame,
                  int picture_w, int picture_h);

// Where a window of w x h (its frame around it) goes so that it lies inside
// `area`: where it is when it already fits, else moved the least way in
// (to the area's top-left edge when it is wider or taller than the area).
// `at` and the result are the window's own top-left, frame not included.
Box keep_inside(const Box &at, int w, int h, const FrameExtents &frame, const Box &area);
