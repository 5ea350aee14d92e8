// The asset generator's shared parts: what the picture side and the sound
// side hand to the data-file writer.
#pragma once

#include <cstdint>
#include <vector>

// A mono 16-bit sample as the generator makes it; the writer stores it as an
// Allegro SAMPLE object.
struct GenSample {
  int freq = 22050;
  std::vector<int16_t> pcm;
};

// Sound effects (defined with the sound side of the generator).
GenSample make_click_sample();        // sounds[SND_CLICK]: a button press
GenSample make_high_score_sample();   // sounds[SND_HIGH_SCORE]: a bright jingle
GenSample make_type_sample();         // sounds[SND_TYPE]: a soft typing blip
GenSample make_shot_sample();         // data[SND_SHOT]: a laser shot
GenSample make_rock_hit_sample();     // data[SND_ROCK_HIT]: a rumbling explosion

// The theme: the bytes of a whole tracker-module file (XM), stored in
// sounds.dat under the name THEME.
std::vector<uint8_t> make_theme_module();
