// The theme as the game plays it (libxmp at the game's amplification), once
// through to its loop: the musical properties a player hears. It runs two
// minutes before repeating, never clips, is wide and carries its weight in
// the bass, is played with expression from its first minute, changes level
// from section to section, stays in D minor, and sits under the sound
// effects yet is heard at the game's module volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gen.h"
#include "theme_measures.h"

namespace {

using namespace theme_measures;

class ThemeAsPlayed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { song_ = new Render(render(make_theme_module())); }
  static void TearDownTestSuite() {
    delete song_;
    song_ = nullptr;
  }
  static const Render &song() { return *song_; }

 private:
  static Render *song_;
};
Render *ThemeAsPlayed::song_ = nullptr;

TEST_F(ThemeAsPlayed, RunsTwoMinutesBeforeItLoops) {
  ASSERT_TRUE(song().loaded);
  EXPECT_GE(song().total_time_ms, 120000);
  // The render stopped where libxmp says the song ends, not earlier.
  const double rendered_ms = 1000.0 * static_cast<double>(song().pcm.size() / 2) / kRate;
  EXPECT_NEAR(rendered_ms, song().total_time_ms, 100.0);
}

TEST_F(ThemeAsPlayed, NoSampleClipsAnywhereInTheSong) {
  ASSERT_FALSE(song().pcm.empty());
  EXPECT_EQ(clipped_samples(song().pcm), 0);
  EXPECT_LT(peak_dbfs(song().pcm), -0.3) << "no headroom left";
}

TEST_F(ThemeAsPlayed, WideAndCarriedByTheBass) {
  struct Case {
    const char *what;
    double value, at_least;
  };
  const Case cases[] = {
      // Near zero is a mono mix; the lead, its echo, the pluck and the pads
      // sit apart.
      {"side/mid energy", side_mid_ratio(song().pcm), 0.08},
      // Bass and kick hold most of the energy, as in modules people play.
      {"energy below 250 Hz", energy_share_below(song().pcm, 250.0), 0.55},
  };
  for (const Case &c : cases) EXPECT_GE(c.value, c.at_least) << c.what;
}

TEST_F(ThemeAsPlayed, PlayedWithExpressionWithinTheFirstMinute) {
  const EffectKind kinds[] = {FX_PORTAMENTO, FX_VIBRATO, FX_VOLUME_SLIDE, FX_NOTE_DELAY};
  for (EffectKind k : kinds) {
    const int at = song().first_effect_ms[k];
    EXPECT_GE(at, 0) << effect_name(k) << " never played";
    EXPECT_LT(at, 60000) << effect_name(k) << " first heard only at " << at << " ms";
  }
}

// Order positions of the form: A at 2, B at 4, the breakdown at 8.
TEST_F(ThemeAsPlayed, SectionsDifferInLevel) {
  const std::vector<int> &starts = song().order_start_frame;
  ASSERT_GT(starts.size(), 9u);
  auto section = [&](size_t pos) {
    return loudness(song().pcm, static_cast<size_t>(starts[pos]), static_cast<size_t>(starts[pos + 1]));
  };
  const double a = section(2), b = section(4), breakdown = section(8);
  EXPECT_GE(b - a, 1.0) << "B is not louder than A";
  EXPECT_GE(a - breakdown, 2.0) << "the breakdown is not quieter than A";
  const std::vector<double> windows = window_loudness(song().pcm, 15.0, 7.5);
  ASSERT_GE(windows.size(), 8u);
  const auto [lo, hi] = std::minmax_element(windows.begin(), windows.end());
  EXPECT_GE(*hi - *lo, 1.5) << "7.5-s stretches after the intro all sound alike";
}

TEST_F(ThemeAsPlayed, StaysInDMinor) {
  EXPECT_GE(d_minor_fit(song().pitch_classes), 0.9);
  double total = 0;
  for (double v : song().pitch_classes) total += v;
  ASSERT_GT(total, 0.0);
  // Nothing chromatic beyond the leading note C#.
  for (int pc : {3, 6, 8, 11}) EXPECT_EQ(song().pitch_classes[pc], 0.0) << "pitch class " << pc;
}

// The game starts the theme at module volume 50 of 255: heard, yet well
// under the effects, which play at full sample level.
TEST_F(ThemeAsPlayed, HeardAtTheGamesModuleVolume) {
  const double at_volume_50 = integrated_loudness(song().pcm) + 20.0 * std::log10(50.0 / 255.0);
  EXPECT_GT(at_volume_50, -31.0);
  EXPECT_LT(at_volume_50, -24.0);
}

}  // namespace
