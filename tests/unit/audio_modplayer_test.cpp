// The module player as the game uses it, heard through mod_render (the same
// rendering the background stream gets): the theme from the generated
// sounds.dat sounds, volume scales every sample at once, stop silences at
// once and play starts over, unreadable paths give no module, and the theme
// start and stop follow music_on. Headless: no sound driver is installed.
#include <gtest/gtest.h>

#include <allegro.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio_render.h"
#include "gen.h"
#include "shell/catalogue.h"
#include "support/testdata.h"

namespace {

// The blanks go between the file name and the '#', so a test can choose the spacing:
// theme_path("") ends in "sounds.dat#" plus the object name. THEME_OBJECT_NAME has to be a string
// literal, because it is joined to "#" at compile time.
std::string theme_path(const char *blanks = " ") {
  return std::string(SKARN_RUN_DIR) + "/sounds.dat" + blanks + "#" THEME_OBJECT_NAME;
}

// A private folder for files a test writes; removed with its files.
class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X in place, so the template has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/skarn_audio_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    // rmdir removes only an empty folder, so the files go first. A file made here without write()
    // is not in the list and would keep the folder alive.
    for (const std::string &f : files_) remove(f.c_str());
    rmdir(path_.c_str());
  }
  std::string write(const char *name, const void *bytes, size_t size) {
    std::string p = path_ + "/" + name;
    FILE *f = fopen(p.c_str(), "wb");
    if (f) {
      // With size 0 nothing is written, but fopen has already created the file, which is how the
      // empty module file comes about.
      if (size) fwrite(bytes, 1, size, f);
      fclose(f);
    }
    files_.push_back(p);
    return p;
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
  std::vector<std::string> files_;
};

class ModPlayer : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body, but TearDown still runs, possibly with theme still
  // null.
  void SetUp() override {
    ASSERT_GE(install_mod(16), 0);
    theme = load_mod(theme_path().c_str());
    ASSERT_NE(theme, nullptr) << "THEME not readable from " << theme_path();
    // The volume is state of the player, not of the module, and the scaling test ends with it at
    // -20, heard as 0. Setting it here keeps one test from muting the next.
    set_mod_volume(255);
  }
  void TearDown() override {
    stop_mod();
    destroy_mod(theme);
  }
  Module *theme = nullptr;
};

TEST(ModPlayerInstall, SucceedsWithoutAnySoundDriver) {
  ASSERT_EQ(digi_driver->id, DIGI_NONE) << "the headless tests expect no sound driver";
  EXPECT_GE(install_mod(16), 0);
  EXPECT_GE(install_mod(16), 0) << "a second call must not fail either";
}

TEST_F(ModPlayer, PlayingThemeRendersClearlyAudibleSound) {
  play_mod(theme, -1);
  const std::vector<int> out = render_seconds(2.0);
  // rms is a fraction of full scale, so 0.02 is a level of about 655 out of 32768.
  EXPECT_GT(rms(out), 0.02);
}

TEST_F(ModPlayer, VolumeScalesEverySampleAndIsClamped) {
  play_mod(theme, -1);
  const std::vector<int> full = render_seconds(1.0);
  // The comparisons below scale this render. If it were silent, they would hold at any volume and
  // prove nothing.
  ASSERT_GT(peak(full), 1000);
  struct Case {
    int set, heard;
  };
  // The last two cases lie outside 0 to 255 and are expected to sound like the nearest end of the
  // range.
  const Case cases[] = {{255, 255}, {128, 128}, {50, 50}, {1, 1}, {0, 0}, {300, 255}, {-20, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "set_mod_volume(" << c.set << ")");
    set_mod_volume(c.set);
    // Playing again restarts the song, so got[i] and full[i] are the same moment of it and can be
    // compared value by value.
    play_mod(theme, -1);
    const std::vector<int> got = render_seconds(1.0);
    ASSERT_EQ(got.size(), full.size());
    // One level of difference is allowed for rounding. A full level of 1000 at volume 50 gives
    // 1000 * 50 / 255 = 196, so 195 to 197 pass.
    size_t wrong = 0;
    for (size_t i = 0; i < got.size(); i++)
      if (std::abs(got[i] - full[i] * c.heard / 255) > 1) wrong++;
    EXPECT_EQ(wrong, 0u);
    // The tolerance above would let a level of 1 through, so silence is checked exactly.
    if (c.heard == 0) {
      EXPECT_EQ(peak(got), 0);
    }
  }
}

TEST_F(ModPlayer, VolumeChangeIsHeardAtOnceWithoutPausingTheSong) {
  play_mod(theme, -1);
  const std::vector<int> reference = render_seconds(1.5);
  // A third of the 1.5 seconds is half a second, counted in values of both channels, as reference
  // holds them.
  const size_t half = reference.size() / 3;

  play_mod(theme, -1);
  const std::vector<int> first = render_seconds(0.5);
  set_mod_volume(0);
  EXPECT_EQ(peak(render_seconds(0.5)), 0);
  set_mod_volume(255);
  const std::vector<int> third = render_seconds(0.5);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), reference.begin()));
  // The third piece must match the reference from 1.0 s on. Had the song paused while muted, it
  // would match from 0.5 s instead.
  EXPECT_TRUE(std::equal(third.begin(), third.end(), reference.begin() + 2 * half))
      << "the song went on while muted";
}

TEST_F(ModPlayer, StopSilencesAtOnceAndPlayStartsFromTheTop) {
  play_mod(theme, -1);
  const std::vector<int> first = render_seconds(1.0);
  stop_mod();
  EXPECT_EQ(peak(render_seconds(0.5)), 0);
  stop_mod();  // stopping again is harmless
  play_mod(theme, -1);
  // Exact equality works because the same module rendered from the top gives the same values. A
  // play that resumed where stop_mod left off would differ.
  EXPECT_EQ(render_seconds(1.0), first);
}

TEST_F(ModPlayer, LoopedPlayGoesOnPastTheEndAndSinglePlayFallsSilent) {
  struct Case {
    int loop;
    bool sounds_after_end;
  };
  for (const Case c : {Case{-1, true}, Case{0, false}}) {
    SCOPED_TRACE(testing::Message() << "loop flag " << c.loop);
    play_mod(theme, c.loop);
    // Past the end of the song, however long the theme has grown.
    for (int ms = 0; ms < theme_song_ms() + 3000; ms += 8000) render_seconds(8.0);
    // The loop before this renders whole 8 second pieces until the song length plus 3 seconds is
    // covered. A song of 20000 ms has a limit of 23000, so three pieces, 24 seconds, are passed
    // over.
    const std::vector<int> after = render_seconds(2.0);
    if (c.sounds_after_end) EXPECT_GT(rms(after), 0.02);
    else EXPECT_EQ(peak(after), 0);
  }
}

TEST_F(ModPlayer, NullHandleStopsWhatPlaysAndStartsNothing) {
  play_mod(theme, -1);
  // Shows that the theme was sounding, so the silence below can only come from the null handle.
  ASSERT_GT(peak(render_seconds(0.5)), 0);
  play_mod(nullptr, -1);
  EXPECT_EQ(peak(render_seconds(0.5)), 0);
}

TEST_F(ModPlayer, DestroyingThePlayingModuleStopsItAndOthersStillPlay) {
  Module *other = load_mod(theme_path().c_str());
  ASSERT_NE(other, nullptr);
  play_mod(other, -1);
  // The module is destroyed while it plays, without stop_mod first. The player has to let go of it
  // here, or the next render would read a freed module.
  destroy_mod(other);
  EXPECT_EQ(peak(render_seconds(0.5)), 0);
  destroy_mod(nullptr);
  play_mod(theme, -1);
  EXPECT_GT(rms(render_seconds(1.0)), 0.02);
}

TEST(ModPlayerLoad, PathsWithoutAReadableModuleGiveNull) {
  TempDir dir;
  // The text starts with the signature of an XM file, so a check of the signature alone would
  // accept it. The refusal has to come from reading further.
  const char junk[] = "Extended Module: but nothing after the magic";
  const std::string junk_file = dir.write("junk.xm", junk, sizeof junk);
  const std::string empty_file = dir.write("empty.xm", "", 0);
  const std::vector<uint8_t> xm = make_theme_module();
  // An XM header starts with a 17 byte signature, a 20 byte song name and one marker byte, so 40
  // bytes end just inside the field that follows.
  const std::string half_header = dir.write("cut.xm", xm.data(), 40);
  struct Case {
    const char *what;
    std::string path;
  };
  const Case cases[] = {
      {"missing file", dir.path() + "/nothing.dat #THEME"},
      {"missing object", std::string(SKARN_RUN_DIR) + "/sounds.dat #NO_SUCH_OBJECT"},
      {"text that is no module", junk_file},
      {"empty file", empty_file},
      {"module cut inside its header", half_header},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Module *mod = load_mod(c.path.c_str());
    EXPECT_EQ(mod, nullptr);
    // Normally this passes null, which destroy_mod must accept. If a load wrongly succeeds, it
    // frees the module.
    destroy_mod(mod);
  }
  EXPECT_EQ(load_mod(nullptr), nullptr);
}

// The theme's start: the file is read at once and the trial runs on while
// the title fades in; what is heard afterwards is what load_mod would give.
TEST(ModPlayerLoadTriedLater, PlaysAsLoadModOnceTheTrialPassesAndRefusedStaysSilent) {
  TempDir dir;
  const char junk[] = "Extended Module: but nothing after the magic";
  const std::string junk_file = dir.write("junk.xm", junk, sizeof junk);
  const std::vector<uint8_t> xm = make_theme_module();
  // A copy with one byte changed in the song name is a module no trial has
  // passed yet, so this one really runs.
  std::vector<uint8_t> renamed = xm;
  // The song name fills bytes 17 to 36, so byte 20 changes the file's content but not its sound.
  renamed[20] = static_cast<uint8_t>(renamed[20] ^ 1);
  const std::string fresh = dir.write("fresh.xm", renamed.data(), renamed.size());
  ASSERT_GE(install_mod(16), 0);
  set_mod_volume(255);

  // load_mod gives its verdict before it returns, so this module has passed its trial by the time
  // the first case below loads the same bytes again.
  Module *sync = load_mod(fresh.c_str());
  ASSERT_NE(sync, nullptr);
  play_mod(sync, -1);
  const std::vector<int> expected = render_seconds(1.0);
  destroy_mod(sync);
  ASSERT_GT(rms(expected), 0.02);

  struct Case {
    const char *what;
    std::string path;
    bool heard;
  };
  std::vector<uint8_t> renamed_again = renamed;
  // Another changed name byte makes the content new once more, so the second case has a trial of
  // its own. The notes are the same, so expected still applies.
  renamed_again[21] = static_cast<uint8_t>(renamed_again[21] ^ 1);
  const Case cases[] = {
      {"the module that passed last", fresh, true},
      {"a module on trial", dir.write("fresh2.xm", renamed_again.data(), renamed_again.size()), true},
      {"bytes that are no module", junk_file, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Module *mod = load_mod_tried_later(c.path.c_str());
    // Unlike load_mod, which returns null for the same junk, this loader reports only an
    // unreadable file with null. Refused content shows up later, as silence.
    ASSERT_NE(mod, nullptr) << "the file is readable, so a handle comes back";
    play_mod(mod, -1);
    const std::vector<int> got = render_seconds(1.0);
    // Play is requested before the verdict may be known, yet the output must equal expected from
    // its first value, with no silent lead-in and no skipped start.
    if (c.heard) EXPECT_EQ(got, expected);
    else EXPECT_EQ(peak(got), 0);
    stop_mod();
    destroy_mod(mod);
  }
  EXPECT_EQ(load_mod_tried_later((dir.path() + "/nothing.xm").c_str()), nullptr);
  EXPECT_EQ(load_mod_tried_later(nullptr), nullptr);
}

TEST(ModPlayerLoadTriedLater, DestroyingAModuleOnTrialEndsTheTrial) {
  // A spinning module keeps its trial busy for seconds; destroying it must
  // not wait for the verdict.
  const std::string spinning = std::string(SKARN_SOURCE_DIR) + "/fuzz/regressions/theme/spins-the-player.xm";
  Module *mod = load_mod_tried_later(spinning.c_str());
  ASSERT_NE(mod, nullptr);
  play_mod(mod, -1);
  destroy_mod(mod);
  // The play request made during the trial must go with the module, so a late verdict cannot start
  // it.
  EXPECT_EQ(peak(render_seconds(0.2)), 0);
}

TEST(ModPlayerLoad, TrailingBlanksOfTheFilePartAreDropped) {
  TempDir dir;
  const std::vector<uint8_t> xm = make_theme_module();
  const std::string plain = dir.write("theme.xm", xm.data(), xm.size());
  // The last path has no '#', so there the blanks at the very end are the ones to drop.
  const std::string paths[] = {theme_path(""), theme_path(" "), theme_path("   "), plain + "  "};
  for (const std::string &p : paths) {
    SCOPED_TRACE(p);
    Module *mod = load_mod(p.c_str());
    EXPECT_NE(mod, nullptr);
    destroy_mod(mod);
  }
}

TEST(ModulePath, DropsBlanksBeforeTheHashOnly) {
  struct Case {
    const char *in, *out;
  };
  // Blanks are dropped just before the '#', or at the end when there is none. Those inside a
  // folder or file name stay, and so does everything after the '#', as in "#THE ME ".
  const Case cases[] = {
      {"sounds.dat #THEME", "sounds.dat#THEME"},
      {"sounds.dat#THEME", "sounds.dat#THEME"},
      {"sounds.dat  \t #THEME", "sounds.dat#THEME"},
      {"theme.xm  ", "theme.xm"},
      {"my music/a b.dat #X", "my music/a b.dat#X"},
      {"sounds.dat #THE ME ", "sounds.dat#THE ME "},
      {"", ""},
  };
  for (const Case &c : cases) {
    char out[64];
    ASSERT_EQ(module_path(c.in, out, sizeof out), 0) << c.in;
    EXPECT_STREQ(out, c.out) << c.in;
  }
}

TEST(ModulePath, RefusesABufferTooSmall) {
  char out[17];
  EXPECT_EQ(module_path("sounds.dat #THEME", out, 16), -1);  // needs 16 + 1
  // The input needs 18 bytes with its blank and terminator, yet 17 are enough, so the limit
  // applies to the shortened result.
  EXPECT_EQ(module_path("sounds.dat #THEME", out, 17), 0);
  EXPECT_STREQ(out, "sounds.dat#THEME");
}

// PlayTheme opens "sounds.dat #THEME" in the working folder, as the game does.
class ThemeStart : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(install_mod(16), 0);
    // The folder has to be saved before chdir, since TearDown returns to it by this absolute path.
    ASSERT_NE(getcwd(saved_cwd_, sizeof saved_cwd_), nullptr);
    ASSERT_EQ(chdir(SKARN_RUN_DIR), 0);
    saved_music_on_ = music_on;
  }
  void TearDown() override {
    stop_mod();
    destroy_mod(XM);
    // XM is a global that outlives the test. Left pointing at the destroyed module, it would
    // mislead the next PlayTheme.
    XM = nullptr;
    music_on = saved_music_on_;
    set_mod_volume(255);
    EXPECT_EQ(chdir(saved_cwd_), 0);
  }
  char saved_cwd_[4096] = {};
  int saved_music_on_ = -1;
};

TEST_F(ThemeStart, MusicOnPlaysTheThemeFromTheTopAtVolume50) {
  // A separate copy played at 255 gives the reference, so XM is left for PlayTheme to set.
  Module *copy = load_mod(THEME_PATH);
  ASSERT_NE(copy, nullptr);
  set_mod_volume(255);
  play_mod(copy, -1);
  const std::vector<int> full = render_seconds(1.0);
  destroy_mod(copy);

  set_mod_volume(200);  // whatever was set before, the start sets 50
  music_on = -1;
  PlayTheme();
  ASSERT_NE(XM, nullptr);
  const std::vector<int> got = render_seconds(1.0);
  size_t wrong = 0;
  for (size_t i = 0; i < got.size(); i++)
    if (std::abs(got[i] - full[i] * THEME_START_VOLUME / 255) > 1) wrong++;
  EXPECT_EQ(wrong, 0u);
  // The usual threshold of 0.02 scaled by 50 / 255 is about 0.004.
  EXPECT_GT(rms(got), 0.004);
}

TEST_F(ThemeStart, EachStartLoadsAFreshCopyAndStartsOver) {
  music_on = -1;
  PlayTheme();
  // Kept only to compare addresses. PlayTheme may have destroyed the module by then, so it must
  // not be used.
  const Module *before = XM;
  const std::vector<int> first = render_seconds(1.0);
  // Moves the song on, so a second start that merely continued would not match first.
  render_seconds(3.0);
  PlayTheme();
  EXPECT_NE(XM, before);
  EXPECT_EQ(render_seconds(1.0), first);
}

TEST_F(ThemeStart, MusicOffStopsAndKeepsTheModule) {
  music_on = -1;
  PlayTheme();
  ASSERT_GT(peak(render_seconds(0.5)), 0);
  // PlayTheme tells three values apart: -1 starts the theme, 0 stops it but keeps XM loaded, and
  // other values change nothing.
  music_on = 0;
  PlayTheme();
  EXPECT_EQ(peak(render_seconds(0.5)), 0);
  EXPECT_NE(XM, nullptr);
}

TEST_F(ThemeStart, AnyOtherMusicValueLeavesThePlayerAlone) {
  music_on = -1;
  PlayTheme();
  const Module *playing = XM;
  music_on = 1;
  PlayTheme();
  EXPECT_EQ(XM, playing);
  EXPECT_GT(peak(render_seconds(0.5)), 0);
}

TEST_F(ThemeStart, UnreadableThemeLeavesSilenceAndNoModule) {
  music_on = -1;
  PlayTheme();
  ASSERT_NE(XM, nullptr);
  TempDir empty;
  // PlayTheme opens a relative path, so working in a folder without sounds.dat is enough to make
  // the theme unreadable.
  ASSERT_EQ(chdir(empty.path().c_str()), 0);
  PlayTheme();
  EXPECT_EQ(XM, nullptr);
  EXPECT_EQ(peak(render_seconds(0.5)), 0) << "the copy before must not go on playing";
}

}  // namespace
