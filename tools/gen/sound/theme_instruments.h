// The theme's instruments and their place in the mix: drums from shaped
// noise, tonal voices whose samples start with a few dozen evolving cycles
// (a brighter, noisier attack) before settling into a looped steady cycle.
// theme_module.cpp writes the notes that play them.
#pragma once

#include <vector>

#include "formats/xm_writer.h"

namespace theme {

// Instrument numbers as the patterns name them (1 is the first).
enum Instrument {
  INS_KICK = 1, INS_SNARE, INS_HAT, INS_OPEN_HAT, INS_CRASH,
  INS_BASS, INS_PAD, INS_LEAD, INS_PLUCK, INS_ECHO
};

// Each instrument's level in the mix (0..64): a note's volume column is its
// velocity scaled by this, since a volume column overrides the sample's own.
int level(int ins);

// Every instrument, in number order.
std::vector<XmInstrument> make_instruments();

}  // namespace theme
