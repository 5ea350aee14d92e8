// Holding the sound driver's mixing off on Allegro's Unix port: its sound
// drivers mix on the library's background thread, which runs nothing while
// its interrupts are disabled (the library's own DISABLE()).
#include <allegro.h>
#include <allegro/platform/aintunix.h>  // _unix_bg_man: the thread the sound driver mixes on

#include "platform/platform.h"

MixerHold::MixerHold() : held_(_unix_bg_man != nullptr) {
  if (held_) _unix_bg_man->disable_interrupts();
}

MixerHold::~MixerHold() {
  if (held_) _unix_bg_man->enable_interrupts();
}
