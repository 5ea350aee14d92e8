// The module player on the real sound path: ALSA is pointed at a WAV file
// (through a private HOME's .asoundrc), Allegro installs its ALSA driver,
// and the player's refill thread streams the theme in the background. What
// lands in the file is what a player would hear: the music plays, stops at
// once, and the menu sounds stand above it at the start-up module volume;
// volume steps, a stop and a start again are heard soon and cleanly (the
// capture walked against libxmp's own rendering, support/music_walk.h).
// Skipped where ALSA's file output cannot be opened.
#include <gtest/gtest.h>

#include <allegro.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "shell/shell.h"
#include "support/music_walk.h"
#include "support/testdata.h"

namespace {

constexpr int WAV_HEADER = 44;       // the WAV header the file output writes first
constexpr int FRAME_BYTES = 4;       // 16-bit stereo
constexpr int CAPTURE_RATE = 44100;  // Allegro's ALSA default
// What the sound driver holds between its mixer and the capture, which no
// change can reach: ALSA's five periods of 10 ms (the configuration below)
// and the one fragment it mixes ahead.
constexpr long DRIVER_QUEUE = (5 + 1) * 441;

class CapturedSound : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/skarn_sound_XXXXXX";
    home_ = mkdtemp(tmpl);
    wav_ = home_ + "/out.wav";
    FILE *f = fopen((home_ + "/.asoundrc").c_str(), "w");
    fprintf(f,
            "pcm.!default { type plug slave { pcm { type file slave.pcm \"null\" "
            "file \"%s\" format \"wav\" } format S16_LE } }\n",
            wav_.c_str());
    fclose(f);
    const char *home = getenv("HOME");
    saved_home_ = home ? home : "";
    setenv("HOME", home_.c_str(), 1);
    // Without a 10 ms fragment the null device drains faster than real time.
    static const char CONFIG[] = "[sound]\nalsa_fragsize = 441\nalsa_numfrags = 5\n";
    push_config_state();
    override_config_data(CONFIG, sizeof CONFIG - 1);
    installed_ = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0 && digi_driver->id != DIGI_NONE;
    pop_config_state();
    if (installed_) installed_ = install_mod(16) >= 0;
  }

  static void TearDownTestSuite() {
    remove_mod();
    remove_sound();
    setenv("HOME", saved_home_.c_str(), 1);
    remove(wav_.c_str());
    remove((home_ + "/.asoundrc").c_str());
    rmdir(home_.c_str());
  }

  void SetUp() override {
    if (!installed_) GTEST_SKIP() << "no ALSA file output here";
    ASSERT_TRUE(load_test_data());
    theme_ = load_mod(run_path("sounds.dat #THEME"));
    ASSERT_NE(theme_, nullptr);
    saved_sound_on_ = sound_on;
    saved_sound_volume_ = sound_volume;
  }

  void TearDown() override {
    stop_mod();
    destroy_mod(theme_);
    sound_on = saved_sound_on_;
    sound_volume = saved_sound_volume_;
    // No sample of this test may sound on into the next one's capture.
    for (int n : {SND_CLICK, SND_HIGH_SCORE, SND_TYPE}) stop_sample(sample_of(sounds, n));
    // What the mixer had already handed to ALSA still reaches the file; on a
    // busy machine that takes longer than any fixed pause, so wait (bounded)
    // until a tenth of a second of the capture is silent.
    for (int i = 0; i < 40; i++) {
      const long from = mark();
      rest(100);
      if (peak_of(captured(from, mark())) < 0.0005) break;
    }
  }

  // Where the capture has got to, in bytes.
  static long mark() {
    struct stat st;
    return stat(wav_.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
  }

  // The captured samples from byte `from` to byte `to`, as fractions of full
  // scale; `skip_ms` drops the first milliseconds after `from`.
  static std::vector<double> captured(long from, long to, int skip_ms = 0) {
    auto frame = [](long at) { return at < WAV_HEADER ? 0 : (at - WAV_HEADER) / FRAME_BYTES; };
    const long first = frame(from) + static_cast<long>(skip_ms) * CAPTURE_RATE / 1000;
    const long last = frame(to);
    std::vector<double> out;
    FILE *f = fopen(wav_.c_str(), "rb");
    if (!f || last <= first) {
      if (f) fclose(f);
      return out;
    }
    std::vector<int16_t> raw(static_cast<size_t>(last - first) * 2);
    fseek(f, WAV_HEADER + first * FRAME_BYTES, SEEK_SET);
    const size_t got = fread(raw.data(), sizeof(int16_t), raw.size(), f);
    fclose(f);
    for (size_t i = 0; i < got; i++) out.push_back(raw[i] / 32768.0);
    return out;
  }

  // The capture from byte `from` on, as it was written.
  static music_walk::Pcm captured_pcm(long from) {
    music_walk::Pcm out;
    FILE *f = fopen(wav_.c_str(), "rb");
    if (!f) return out;
    fseek(f, std::max<long>(from, WAV_HEADER), SEEK_SET);
    int16_t buf[4096];
    size_t got;
    while ((got = fread(buf, sizeof buf[0], 4096, f)) > 0) out.insert(out.end(), buf, buf + got);
    fclose(f);
    out.resize(out.size() & ~size_t{1});
    return out;
  }

  static double rms_of(const std::vector<double> &v) {
    double sum = 0.0;
    for (double x : v) sum += x * x;
    return v.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(v.size()));
  }
  static double peak_of(const std::vector<double> &v) {
    double p = 0.0;
    for (double x : v) p = std::max(p, std::fabs(x));
    return p;
  }

  Module *theme_ = nullptr;
  int saved_sound_on_ = -1, saved_sound_volume_ = 200;
  static std::string home_, wav_, saved_home_;
  static bool installed_;
};

std::string CapturedSound::home_, CapturedSound::wav_, CapturedSound::saved_home_;
bool CapturedSound::installed_ = false;

TEST_F(CapturedSound, MusicPlaysInTheBackgroundAndStopsAtOnce) {
  set_mod_volume(255);
  play_mod(theme_, -1);
  const long started = mark();
  rest(1200);
  const long stopped = mark();
  stop_mod();
  rest(800);
  const long later = mark();

  const std::vector<double> music = captured(started, stopped, 200);
  ASSERT_GT(music.size(), static_cast<size_t>(CAPTURE_RATE)) << "the capture did not keep up";
  EXPECT_GT(rms_of(music), 0.02) << "the stream fed no music";
  // What the sound driver had already mixed still plays; nothing after it.
  EXPECT_LT(peak_of(captured(stopped, later, 100)), 0.0005);
}

TEST_F(CapturedSound, VolumeChangeReachesTheMusicAlreadyQueued) {
  // The stream holds a few hundred milliseconds of music ahead; a change of
  // volume must not wait for that to play out, nor lose it.
  set_mod_volume(255);
  play_mod(theme_, -1);
  rest(800);
  const long muted = mark();
  set_mod_volume(0);
  rest(500);
  const long restored = mark();
  set_mod_volume(255);
  rest(500);
  const long later = mark();

  EXPECT_LT(peak_of(captured(muted, restored, 100)), 0.0005) << "queued music went on at the old volume";
  const std::vector<double> again = captured(restored, later, 100);
  ASSERT_GT(again.size(), static_cast<size_t>(CAPTURE_RATE / 5)) << "the capture did not keep up";
  EXPECT_GT(rms_of(again), 0.01) << "the music queued while muted was lost";
}

TEST_F(CapturedSound, VolumeStepsAStopAndAStartAreHeardSoonAndClean) {
  // Twenty volume steps as a player's clicks make them, then a stop and a
  // start: the capture is the theme throughout, its level changing by the
  // step's ratio where the step was made and nowhere else, each change heard
  // within 50 ms of the call beyond what the sound driver had queued. Each
  // call is placed by the capture's size when it was made, so a busy machine
  // that stretches the pauses changes nothing.
  constexpr int STEPS[] = {200, 90, 255, 40,  160, 60,  230, 100, 30, 180,
                           70,  250, 120, 45, 210, 80,  140, 35,  190, 110};
  constexpr long SOON = 50 * CAPTURE_RATE / 1000;
  auto frame_at = [](long bytes) { return (bytes - WAV_HEADER) / FRAME_BYTES; };
  set_mod_volume(255);
  const long from = std::max<long>(mark(), WAV_HEADER);
  play_mod(theme_, -1);
  rest(600);
  std::vector<long> stepped;
  for (int v : STEPS) {
    stepped.push_back(frame_at(mark()) - frame_at(from));
    set_mod_volume(v);
    rest(100);
  }
  const long stopped = frame_at(mark()) - frame_at(from);
  stop_mod();
  rest(300);
  const long restarted = frame_at(mark()) - frame_at(from);
  play_mod(theme_, -1);
  rest(500);
  stop_mod();
  rest(300);

  const music_walk::Pcm cap = captured_pcm(from);
  std::vector<unsigned char> bytes(static_cast<size_t>(file_size_ex(run_path("sounds.dat#THEME"))));
  PACKFILE *f = pack_fopen(run_path("sounds.dat#THEME"), F_READ);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(pack_fread(bytes.data(), static_cast<long>(bytes.size()), f), static_cast<long>(bytes.size()));
  pack_fclose(f);
  music_walk::Pcm ref;
  ASSERT_TRUE(music_walk::render(bytes, static_cast<long>(cap.size() / 2) + CAPTURE_RATE, ref));
  const std::vector<music_walk::Event> heard = music_walk::walk(cap, ref);

  std::string told;
  for (const music_walk::Event &e : heard)
    told += std::string(" ") + music_walk::kind_name(e.kind) + "@" + std::to_string(e.frame) + "x" +
            std::to_string(e.to);
  told += "; made at";
  for (long at : stepped) told += " " + std::to_string(at);
  // A start, the steps' level changes, a stop, a start and the last stop,
  // and nothing else: no stretch garbled, repeated or skipped.
  using K = music_walk::Event::Kind;
  std::vector<K> kinds;
  for (const music_walk::Event &e : heard) kinds.push_back(e.kind);
  const size_t changes = static_cast<size_t>(std::count(kinds.begin(), kinds.end(), K::LEVEL));
  std::vector<K> want = {K::START};
  want.insert(want.end(), changes, K::LEVEL);
  want.insert(want.end(), {K::STOP, K::START, K::STOP});
  ASSERT_EQ(kinds, want) << "heard:" << told;

  // Each change is a step's, in order, by the step's ratio. A machine so
  // busy that the sound driver's thread mixed nothing between two steps
  // (the capture did not grow either) has the later step replace the
  // earlier before it is heard; every other step is heard on its own.
  constexpr long NOT_MIXED = 3 * 441;  // capture growth below a few fragments
  size_t next = 0;
  int before = 255;
  for (size_t n = 1; n <= changes; n++) {
    const music_walk::Event &e = heard[n];
    auto ratio_for = [&](size_t k) { return (e.to / e.from) / (static_cast<double>(STEPS[k]) / before); };
    size_t i = next;
    while (i + 1 < std::size(STEPS) && std::fabs(ratio_for(i) - 1.0) > 0.03 &&
           stepped[i + 1] - stepped[i] < NOT_MIXED)
      i++;
    ASSERT_LT(i, std::size(STEPS)) << "heard:" << told;
    EXPECT_NEAR(ratio_for(i), 1.0, 0.03) << "step " << i << " to " << STEPS[i] << "; heard:" << told;
    const long late = e.frame - stepped[i] - DRIVER_QUEUE;
    EXPECT_GE(late + DRIVER_QUEUE, 0) << "step " << i << " heard before it was made";
    EXPECT_LE(late, SOON) << "step " << i << " heard " << late * 1000 / CAPTURE_RATE << " ms late";
    before = STEPS[i];
    next = i + 1;
  }
  EXPECT_EQ(next, std::size(STEPS)) << "the last step is heard; heard:" << told;
  const music_walk::Event &stop = heard[changes + 1];
  EXPECT_GE(stop.frame - stopped, 0);
  EXPECT_LE(stop.frame - stopped - DRIVER_QUEUE, SOON) << "the stop heard late";
  const music_walk::Event &start = heard[changes + 2];
  EXPECT_GE(start.frame - restarted, 0);
  EXPECT_LE(start.frame - restarted - DRIVER_QUEUE, SOON) << "the start heard late";
}

TEST_F(CapturedSound, MenuSoundsStandAboveTheMusicAtStartUpVolume) {
  set_mod_volume(THEME_START_VOLUME);
  play_mod(theme_, -1);
  rest(300);
  const long music_from = mark();
  rest(1000);
  const long effect_from = mark();
  sound_on = -1;
  sound_volume = 200;
  PlaySoundA(SND_HIGH_SCORE);
  rest(600);
  const long effect_to = mark();

  const std::vector<double> music = captured(music_from, effect_from);
  const std::vector<double> both = captured(effect_from, effect_to);
  EXPECT_GT(rms_of(music), 0.002) << "the theme is not heard at volume 50";
  EXPECT_GT(peak_of(both), 2.0 * peak_of(music));
  EXPECT_GT(rms_of(both), 2.0 * rms_of(music));
}

TEST_F(CapturedSound, NoMenuSoundWhileSoundEffectsAreOff) {
  sound_on = 0;
  const long from = mark();
  PlaySoundA(SND_HIGH_SCORE);
  PlaySoundA(SND_CLICK);
  rest(500);
  EXPECT_LT(peak_of(captured(from, mark())), 0.0005);

  sound_on = -1;
  const long on_from = mark();
  PlaySoundA(SND_CLICK);
  rest(300);
  EXPECT_GT(peak_of(captured(on_from, mark())), 0.05) << "the click itself is not heard";
}

}  // namespace
