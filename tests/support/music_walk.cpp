// The capture is walked window by window against the rendering, each window
// fitted with a level of its own (the capture is the rendering times a
// factor: the module volume, the mixer's voice volume). A window that fits
// at a level other than the one before is a level change; one that fits only
// as two levels, one either side of a frame, holds a level change there. A
// capture that falls silent where the music goes on has stopped; the next
// sound is looked for as the module's top (a start), or as the music going on
// where it was (a level back from nothing). A window that fits no way is
// looked for nearby in the rendering, as wav-music does: found earlier, music
// was played again; later, music was skipped; not at all, garbled.
#include "support/music_walk.h"

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace music_walk {

namespace {

constexpr int AMPLIFY = 2;           // the game's XMP_PLAYER_AMP
constexpr long W = 512;              // frames fitted at once (11.6 ms)
constexpr int LOUD = 64;             // a sample this far from zero is sound
constexpr double SAME_LEVEL = 0.03;  // two fitted levels this close are one
constexpr long LOOK_AHEAD = 40;      // windows a stretch of mismatch may last
constexpr long SEARCH = 3 * RATE;    // frames either side a lost window is looked for

long frames_of(const Pcm &p) { return static_cast<long>(p.size() / 2); }

struct Sums {
  double xy = 0, yy = 0, xx = 0;
  Sums operator-(const Sums &o) const { return {xy - o.xy, yy - o.yy, xx - o.xx}; }
};

// The error left when the capture is the rendering times the best level,
// and that level.
double residual(const Sums &s, double *level) {
  if (s.yy <= 0) {
    *level = 0;
    return s.xx;
  }
  *level = s.xy / s.yy;
  return std::max(0.0, s.xx - s.xy * s.xy / s.yy);
}

// What a window may differ by: 1 % of the two sides' energy (the mixer's
// rounding stays far below) plus a few units of noise a sample.
double allowance(const Sums &s, double level, long frames) {
  return 0.01 * (s.xx + level * level * s.yy) + static_cast<double>(frames) * 2 * 16.0;
}

class Walker {
 public:
  Walker(const Pcm &cap, const Pcm &ref) : cap_(cap), ref_(ref) {}

  std::vector<Event> run() {
    long c = next_loud(0);
    while (c >= 0 && c + W <= frames_of(cap_)) {
      // After a silence, the music going on where it was is a level back
      // from nothing (a volume of 0); anything else must be a new start.
      double level = 0;
      if (!events_.empty() && fits(c, c - offset_, &level) && level > 0) {
        add({Event::LEVEL, c, 0, level, 0});
        level_ = level;
        level_sure_ = !quiet(c - offset_);
      } else if (!start_at(c)) {
        add({Event::GARBLED, c, 0, 0, frames_of(cap_) - c});
        break;
      }
      c = play_from(c);
      if (c >= 0) c = next_loud(c);
    }
    return events_;
  }

 private:
  const Pcm &cap_, &ref_;
  std::vector<Event> events_;
  long offset_ = 0;    // capture frame minus rendering frame
  double level_ = 0;   // the capture's level, as a factor of the rendering's
  // Whether level_ was fitted where the music is loud enough to tell; one
  // fitted on near silence is made good at the next loud window.
  bool level_sure_ = true;

  void add(const Event &e) { events_.push_back(e); }

  bool in_reach(long c, long r, long n) const {
    return r >= 0 && c >= 0 && r + n <= frames_of(ref_) && c + n <= frames_of(cap_);
  }

  Sums sums(long c, long r, long n) const {
    Sums s;
    const int16_t *x = cap_.data() + c * 2, *y = ref_.data() + r * 2;
    for (long i = 0; i < n * 2; i++) {
      s.xy += double(x[i]) * y[i];
      s.yy += double(y[i]) * y[i];
      s.xx += double(x[i]) * x[i];
    }
    return s;
  }

  bool quiet(long r) const {
    if (r < 0 || r + W > frames_of(ref_)) return true;
    double yy = 0;
    for (long i = r * 2; i < (r + W) * 2; i++) yy += double(ref_[i]) * ref_[i];
    return yy < static_cast<double>(W) * 2 * LOUD * LOUD;
  }

  bool silent(long c, long n) const {
    const long end = std::min(frames_of(cap_), c + n);
    for (long i = c * 2; i < end * 2; i++)
      if (std::abs(cap_[i]) > LOUD) return false;
    return true;
  }

  long next_loud(long c) const {
    for (long i = c * 2; i < static_cast<long>(cap_.size()); i++)
      if (std::abs(cap_[i]) > LOUD) return i / 2;
    return -1;
  }

  // Whether the capture's window at c is the rendering's at r at one level;
  // that level in *level.
  bool fits(long c, long r, double *level) const {
    if (!in_reach(c, r, W)) return false;
    const Sums s = sums(c, r, W);
    const double err = residual(s, level);
    return err <= allowance(s, *level, W);
  }

  // The same at a known level (for the searches, which try many places).
  bool fits_at(long c, long r, double level) const {
    return in_reach(c, r, W) && matches(cap_, c, ref_, r, W, level);
  }

  // The module from its top at capture frame c: the rendering's place near
  // its first sound that best matches, and the level there.
  bool start_at(long c) {
    const long probe = 4 * W;
    long rs = -1;
    for (long i = 0; i < static_cast<long>(ref_.size()) && rs < 0; i++)
      if (std::abs(ref_[i]) > LOUD) rs = i / 2;
    if (rs < 0 || c + probe > frames_of(cap_)) return false;
    long best_r = -1;
    double best = 0;
    for (long r = std::max(0L, rs - RATE / 2); r < rs + RATE / 2 && r + probe <= frames_of(ref_); r++) {
      const Sums s = sums(c, r, probe);
      const double score = s.yy > 0 && s.xx > 0 ? s.xy / std::sqrt(s.xx * s.yy) : 0;
      if (score > best) {
        best = score;
        best_r = r;
      }
    }
    if (best_r < 0 || best < 0.9) return false;
    offset_ = c - best_r;
    double level = 0;
    residual(sums(c, best_r, probe), &level);
    level_ = level;
    level_sure_ = true;
    add({Event::START, c, 0, level, 0});
    return true;
  }

  // Where in the window at c the level changes: the split that leaves the
  // least error. With `anywhere` false, only when that is within the
  // allowance (else -1); with it true, the window does fit at one level.
  long split_of(long c, bool anywhere) const {
    const long r = c - offset_;
    if (!in_reach(c, r, W)) return -1;
    std::vector<Sums> prefix(static_cast<size_t>(W) + 1);
    const int16_t *x = cap_.data() + c * 2, *y = ref_.data() + r * 2;
    for (long i = 0; i < W; i++) {
      Sums s = prefix[static_cast<size_t>(i)];
      for (long k = i * 2; k < i * 2 + 2; k++) {
        s.xy += double(x[k]) * y[k];
        s.yy += double(y[k]) * y[k];
        s.xx += double(x[k]) * x[k];
      }
      prefix[static_cast<size_t>(i) + 1] = s;
    }
    const Sums all = prefix[static_cast<size_t>(W)];
    long best_k = -1;
    double best = 0;
    for (long k = 1; k < W; k++) {
      double l1, l2;
      const Sums a = prefix[static_cast<size_t>(k)], b = all - a;
      const double err = residual(a, &l1) + residual(b, &l2);
      if (best_k < 0 || err < best) {
        best = err;
        best_k = k;
      }
    }
    double level;
    const double one = residual(all, &level);
    // Where one level fits too, the split must do clearly better, else the
    // change is at the window's start.
    const double allowed = allowance(all, level, W);
    if (anywhere) return one > 0.1 * allowed && best * 2 < one ? c + best_k : c;
    return best <= allowed ? c + best_k : -1;
  }

  // The level of the music from capture frame c on: fitted over a whole
  // window where there is one, 0 when the capture is silent there.
  double level_from(long c) const {
    if (silent(c, W)) return 0;
    double level = level_;
    fits(c, c - offset_, &level);
    return level;
  }

  // The level a change led to, fitted again where the music is loud.
  void settle_level(double level) {
    level_ = level;
    level_sure_ = true;
    if (!events_.empty() && events_.back().kind != Event::STOP) events_.back().to = level;
  }

  // Records a change to `level` at frame c; false when it is a stop.
  bool change_level(long c, double level) {
    if (level < 0.01 * level_ || silent(c, W)) {
      add({Event::STOP, c, level_, 0, 0});
      level_ = 0;
      return false;
    }
    // A change is placed to within a window: a small one may first fit a
    // window at a level in between, then the next, or the one after, at its
    // own (seen 2 windows, 23 ms, apart). Changes so close are one: real
    // steps come 100 ms apart or more.
    if (!events_.empty() && events_.back().kind == Event::LEVEL && c - events_.back().frame <= 3 * W)
      events_.back().to = level;
    else
      add({Event::LEVEL, c, level_, level, 0});
    level_ = level;
    level_sure_ = !quiet(c - offset_);
    return true;
  }

  bool same_level(double a, double b) const { return std::fabs(a - b) <= SAME_LEVEL * std::max(a, b); }

  // Walks the music from capture frame c; returns where it stopped, or -1
  // at the end of the capture or of the rendering.
  long play_from(long c) {
    for (; c + W <= frames_of(cap_); c += W) {
      const long r = c - offset_;
      if (!in_reach(c, r, W)) return -1;
      double level = 0;
      const bool one_level = fits(c, r, &level);
      // Where the music itself is near silence, the fitted level means
      // nothing.
      if (one_level && quiet(r)) continue;
      if (one_level && !level_sure_) {
        settle_level(level);
        continue;
      }
      if (one_level && same_level(level, level_)) continue;
      // A small change inside a window may still fit it at one level in
      // between: the split says where it was.
      const long at = split_of(c, one_level);
      if (at >= 0) {
        if (!change_level(at, level_from(at))) return at;
        continue;
      }
      if (silent(c, W)) {  // the window was silent from its start: a stop
        add({Event::STOP, c, level_, 0, 0});
        level_ = 0;
        return c;
      }
      c = lost_at(c);
      if (c < 0) return -1;
      c -= W;
    }
    return -1;
  }

  // A window at c fits nowhere near: the first window within reach that
  // fits again, at the same place in the music or elsewhere, says what
  // happened. Returns that window's frame, or -1 when none does.
  long lost_at(long c) {
    for (long k = 1; k <= LOOK_AHEAD; k++) {
      const long c2 = c + k * W;
      if (c2 + W > frames_of(cap_)) break;
      const long around = c2 - offset_;
      for (long step = 0; step <= SEARCH; step++) {
        long r = -1;
        if (fits_at(c2, around - step, level_))
          r = around - step;
        else if (step && fits_at(c2, around + step, level_))
          r = around + step;
        if (r < 0) continue;
        const long moved = (c2 - r) - offset_;
        if (moved > 0)
          add({Event::REPEAT, c, 0, 0, moved});
        else if (moved < 0)
          add({Event::DROP, c, 0, 0, -moved});
        else
          add({Event::GARBLED, c, 0, 0, c2 - c});
        offset_ = c2 - r;
        return c2;
      }
    }
    add({Event::GARBLED, c, 0, 0, frames_of(cap_) - c});
    return -1;
  }
};

}  // namespace

bool render(std::vector<unsigned char> &bytes, long frames, Pcm &out) {
  xmp_context ctx = xmp_create_context();
  if (!ctx) return false;
  if (xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())) != 0 ||
      xmp_start_player(ctx, RATE, 0) != 0) {
    xmp_free_context(ctx);
    return false;
  }
  xmp_set_player(ctx, XMP_PLAYER_AMP, AMPLIFY);
  out.assign(static_cast<size_t>(frames) * 2, 0);
  constexpr long CHUNK = 1024;
  for (long at = 0; at < frames; at += CHUNK) {
    const long n = std::min(CHUNK, frames - at);
    xmp_play_buffer(ctx, out.data() + at * 2, static_cast<int>(n * 4), 0);
  }
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return true;
}

const char *kind_name(Event::Kind k) {
  switch (k) {
    case Event::START: return "start";
    case Event::LEVEL: return "level";
    case Event::STOP: return "stop";
    case Event::REPEAT: return "repeat";
    case Event::DROP: return "drop";
    case Event::GARBLED: return "garbled";
  }
  return "?";
}

bool matches(const Pcm &cap, long c, const Pcm &ref, long r, long frames, double level) {
  if (r < 0 || c < 0 || r + frames > frames_of(ref) || c + frames > frames_of(cap)) return false;
  const int16_t *x = cap.data() + c * 2, *y = ref.data() + r * 2;
  double energy = 0;
  for (long i = 0; i < frames * 2; i++) energy += x[i] * double(x[i]) + level * level * y[i] * double(y[i]);
  const double allowed = 0.01 * energy + static_cast<double>(frames) * 2 * 16.0;
  // Gives up as soon as the error is too large: the searches try many places.
  double err = 0;
  for (long i = 0; i < frames * 2 && err <= allowed; i++) {
    const double d = x[i] - level * y[i];
    err += d * d;
  }
  return err <= allowed;
}

std::vector<Event> walk(const Pcm &cap, const Pcm &ref) { return Walker(cap, ref).run(); }

}  // namespace music_walk
