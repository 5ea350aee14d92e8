// Filters on coverage masks for the painted pictures: blur, grow.
#pragma once

#include "image.h"

// Gaussian-like blur (three box passes) of radius about `r` pixels.
Mask blur(const Mask &m, int r);
// Each pixel becomes the largest value within a disc of radius `r`.
Mask grow(const Mask &m, double r);
