// The generator's sound side: the five effects are short, audible, clean
// and unclipped; the theme is a module libxmp reads, long enough, with its
// voices and an intro before the loop point; it plays through the module
// player without clipping and without a gap, also where it loops; and the
// same code makes the same bytes every time.
#include <gtest/gtest.h>

#include <unistd.h>
#include <xmp.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio_render.h"
#include "gen.h"

namespace {

struct EffectCase {
  const char *name;
  GenSample (*make)();
  double shortest, longest;  // seconds
};

const EffectCase EFFECTS[] = {
    {"click", make_click_sample, 0.03, 0.06},
    {"high-score jingle", make_high_score_sample, 0.8, 1.3},
    {"typing blip", make_type_sample, 0.02, 0.06},
    {"laser shot", make_shot_sample, 0.2, 0.3},
    {"rock explosion", make_rock_hit_sample, 0.8, 1.4},
};

TEST(SoundEffects, ShortAudibleUnclippedAndAtRestAtBothEnds) {
  for (const EffectCase &c : EFFECTS) {
    SCOPED_TRACE(c.name);
    const GenSample s = c.make();
    EXPECT_EQ(s.freq, 22050);
    const double seconds = static_cast<double>(s.pcm.size()) / s.freq;
    EXPECT_GE(seconds, c.shortest);
    EXPECT_LE(seconds, c.longest);
    ASSERT_FALSE(s.pcm.empty());

    int top = 0;
    double sum = 0.0, power = 0.0;
    for (int16_t v : s.pcm) {
      top = std::max(top, std::abs(static_cast<int>(v)));
      sum += v;
      power += static_cast<double>(v) * v;
    }
    const double n = static_cast<double>(s.pcm.size());
    EXPECT_LT(top, 32767) << "a sample reaches full scale";
    EXPECT_GT(top, 26000) << "peak well under full scale: too quiet";
    EXPECT_GT(std::sqrt(power / n), 1500.0) << "hardly any sound in it";
    EXPECT_LT(std::fabs(sum / n), 150.0) << "DC offset";
    // A sample that starts or stops away from zero clicks.
    EXPECT_LT(std::abs(s.pcm.front()), 300);
    EXPECT_LT(std::abs(s.pcm.back()), 300);
  }
}

TEST(SoundEffects, SameSamplesOnEveryCall) {
  for (const EffectCase &c : EFFECTS) {
    SCOPED_TRACE(c.name);
    const GenSample a = c.make(), b = c.make();
    EXPECT_EQ(a.freq, b.freq);
    EXPECT_TRUE(a.pcm == b.pcm);
  }
}

TEST(ThemeModule, SameBytesOnEveryCall) {
  const std::vector<uint8_t> a = make_theme_module();
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == make_theme_module());
}

class ThemeInLibxmp : public ::testing::Test {
 protected:
  void SetUp() override {
    bytes_ = make_theme_module();
    ctx_ = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx_, bytes_.data(), static_cast<long>(bytes_.size())), 0);
    ASSERT_EQ(xmp_start_player(ctx_, 44100, 0), 0);
    xmp_get_module_info(ctx_, &info_);
    xmp_get_frame_info(ctx_, &frame_);
  }
  void TearDown() override {
    xmp_end_player(ctx_);
    xmp_release_module(ctx_);
    xmp_free_context(ctx_);
  }
  std::vector<uint8_t> bytes_;
  xmp_context ctx_ = nullptr;
  xmp_module_info info_{};
  xmp_frame_info frame_{};
};

TEST_F(ThemeInLibxmp, PlaysAMinuteOrMoreOnAtLeastFourChannels) {
  EXPECT_GE(frame_.total_time, 60000);
  EXPECT_GE(info_.mod->chn, 4);
  EXPECT_NE(std::string(info_.mod->type).find("XM 1.04"), std::string::npos) << info_.mod->type;
}

TEST_F(ThemeInLibxmp, HasAnIntroBeforeTheLoopPoint) {
  EXPECT_GE(info_.mod->rst, 1);
  EXPECT_LT(info_.mod->rst, info_.mod->len);
}

TEST_F(ThemeInLibxmp, EveryInstrumentHasASample) {
  ASSERT_GE(info_.mod->ins, 4);
  for (int i = 0; i < info_.mod->ins; i++) {
    SCOPED_TRACE(info_.mod->xxi[i].name);
    ASSERT_GE(info_.mod->xxi[i].nsm, 1);
    const int smp = info_.mod->xxi[i].sub[0].sid;
    ASSERT_LT(smp, info_.mod->smp);
    EXPECT_GT(info_.mod->xxs[smp].len, 0);
  }
}

// Through the module player at full volume, as the game hears it: a tenth
// of a second at a time, from the first bar to a few seconds past the loop.
TEST(ThemeThroughThePlayer, NeitherClipsNorFallsSilentAcrossTheLoop) {
  const std::vector<uint8_t> xm = make_theme_module();
  char path[] = "/tmp/skarn_theme_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, xm.data(), static_cast<unsigned>(xm.size())), static_cast<ssize_t>(xm.size()));
  close(fd);
  Module *mod = load_mod(path);
  remove(path);
  ASSERT_NE(mod, nullptr);
  ASSERT_GE(install_mod(16), 0);
  set_mod_volume(255);
  play_mod(mod, -1);

  int quiet_windows = 0, clipped = 0;
  double quietest = 1.0;
  const int windows = theme_song_ms() / 100 + 50;  // on 5 s past the loop
  ASSERT_GT(windows, 600);
  for (int w = 0; w < windows; w++) {
    const std::vector<int> v = render_seconds(0.1);
    for (int x : v)
      if (x >= 32767 || x <= -32768) clipped++;
    if (w < 3) continue;  // the pad swells in over the first bar
    const double level = rms(v);
    quietest = std::min(quietest, level);
    if (level < 0.01) quiet_windows++;
  }
  stop_mod();
  destroy_mod(mod);
  EXPECT_EQ(clipped, 0);
  EXPECT_EQ(quiet_windows, 0) << "quietest tenth of a second at rms " << quietest;
}

}  // namespace
