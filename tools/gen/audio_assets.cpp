// Placeholder sound side of the generator until the real one lands.
#include "gen.h"
static GenSample tone(int n) { GenSample s; s.pcm.assign(n, 0); return s; }
GenSample make_click_sample() { return tone(100); }
GenSample make_high_score_sample() { return tone(100); }
GenSample make_type_sample() { return tone(100); }
GenSample make_shot_sample() { return tone(100); }
GenSample make_rock_hit_sample() { return tone(100); }
std::vector<uint8_t> make_theme_module() { return {}; }
