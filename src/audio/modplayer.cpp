// The module player: libxmp renders the theme into an Allegro audio stream
// from a refill thread of the player's own, so the music plays in the
// background while samples from play_sample mix over it. Start-up calls
// install_mod, the theme start (theme.cpp) loads, sets the volume and plays,
// the options screen and shutdown stop.
//
// The stream's sample is used as a ring of 743 ms that the thread keeps
// filled up to 650 ms ahead of where the mixer reads (the voice's position),
// rather than by the stream's two halves: a busy machine can keep the refill
// thread off the processor for a few hundred milliseconds while the sound
// driver's own thread goes on mixing (several fragments in a burst), and with
// less queued the mixer plays music again that it had already played (a
// hiccup every few seconds with 46 ms halves, one in ten minutes with 186 ms
// halves). So much music ahead would make a volume change late, so the volume
// is applied to what is queued as well: every rendered frame is kept
// unscaled beside the ring, and a change rescales the whole ring at once. A
// stop silences the ring, and a start renders its first 93 ms where the mixer
// reads next. Those three rewrite music the mixer may be about to read, so
// they hold the sound driver's mixing off meanwhile (MixerHold, a quarter of
// a millisecond at most): each fragment it mixes is all old or all new, and
// the change is in the first one mixed after the call.
//
// One mutex guards the playing module's libxmp context, the playing state and
// the stream's contents.
#include <allegro.h>
#include <allegro/internal/aintern.h>  // _add_exit_func: stop before the sound driver goes
#include <xmp.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/audio.h"
#include "platform/platform.h"

// A loaded module keeps a libxmp context of its own, so loading (slow: the
// whole file is parsed) happens outside the lock and a start only rewinds.
// A module still on trial (load_mod_tried_later) holds its bytes and the
// trial's process instead; its context comes once the trial has passed.
struct Module {
  xmp_context ctx = nullptr;
  std::vector<unsigned char> bytes;
  ModuleTrial *trial = nullptr;
  uint64_t print = 0;
};

namespace {

constexpr int RING_FRAMES = 32768;               // the stream's whole sample
constexpr int LEAD_FRAMES = RING_FRAMES - 4096;  // rendered ahead of the mixer
constexpr int START_FRAMES = 4096;               // rendered at once by a start
constexpr int CATCH_UP_FRAMES = 2048;            // ahead of a mixer that passed the music
constexpr int CHUNK_FRAMES = 4096;               // rendered at once
constexpr int REFILL_MS = 40;  // 610 ms or more stay queued
// libxmp scales each channel well below full scale; doubling its output
// brings a full mix near full scale. The theme is mixed for this setting.
constexpr int AMPLIFY = 2;
constexpr long LARGEST_MODULE = 16 * 1024 * 1024;
constexpr unsigned short SILENCE = 0x8000;  // unsigned 16-bit zero level

std::mutex guard;
Module *current = nullptr;  // the module started last; it may have stopped since
bool playing = false;
bool waiting_for_trial = false;  // play_mod was called on `current` while on trial
bool looping = false;
int volume = 255;
AUDIOSTREAM *stream = nullptr;
std::vector<int16_t> unscaled;  // what the stream holds, before the volume
int write_at = 0;               // ring frame the next rendered frame goes to
int mixer_was_at = 0;           // the voice's position at the last refill

std::thread refiller;
std::condition_variable wake_refiller;
bool refiller_quit = false;  // guarded by `guard`

unsigned short scaled(int16_t v) { return static_cast<unsigned short>(v * volume / 255 + 0x8000); }

// MixerHold (src/platform) keeps the sound driver from mixing while it
// lives: the library's sound drivers mix one fragment at a time from the
// voice's position, and nothing is mixed while it is held. A rewrite of the
// stream's samples under it reaches each fragment whole: every fragment is
// all old music or all new, and the first one mixed after it is already new.

// The one rendering path, for the stream and for mod_render alike: renders
// into `pcm` (signed) and writes it scaled by the volume to `out`; the two
// may be the same memory. The caller holds `guard`.
void render_locked(unsigned short *out, int16_t *pcm, int frames) {
  if (playing) {
    if (xmp_play_buffer(current->ctx, pcm, frames * 4, looping ? 0 : 1) == 0) {
      for (int i = 0; i < frames * 2; i++) out[i] = scaled(pcm[i]);
      return;
    }
    playing = false;  // a module played once has reached its end
  }
  std::fill(pcm, pcm + frames * 2, int16_t{0});
  std::fill(out, out + frames * 2, SILENCE);
}

// Overwrites what the stream has queued, so a stop is heard at once rather
// than after the buffers already filled have played out.
void silence_stream_locked() {
  if (!stream) return;
  MixerHold hold;
  unsigned short *d = static_cast<unsigned short *>(stream->samp->data);
  std::fill(d, d + stream->samp->len * 2, SILENCE);
  std::fill(unscaled.begin(), unscaled.end(), int16_t{0});
}

// A volume change applies to the music already queued too.
void rescale_stream_locked() {
  if (!stream) return;
  MixerHold hold;
  unsigned short *d = static_cast<unsigned short *>(stream->samp->data);
  for (size_t i = 0; i < unscaled.size(); i++) d[i] = scaled(unscaled[i]);
}

void stop_locked() {
  playing = false;
  waiting_for_trial = false;
  silence_stream_locked();
}

bool real_sound_driver() { return digi_driver && digi_driver->id != DIGI_NONE; }

// A crafted module can send libxmp into an endless loop (or a crash) while it
// renders. On the refill thread that would hang shutdown in stop_mod, so a
// module is first played once through, in a process of its own with a time
// limit (src/platform: module_trial_body below is what it runs), and refused
// unless that ends well. The last module that passed is remembered, so
// restarting the theme costs nothing.
constexpr long TRIAL_SONG_SECONDS = 180;  // music played through at most
std::atomic<uint64_t> passed{0};            // fingerprint of the last module that passed

uint64_t fingerprint(const unsigned char *bytes, long size) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (long i = 0; i < size; i++) h = (h ^ bytes[i]) * 1099511628211ull;
  return h ^ static_cast<uint64_t>(size);
}

xmp_context context_of(const std::vector<unsigned char> &bytes) {
  xmp_context ctx = xmp_create_context();
  if (!ctx) return nullptr;
  if (xmp_load_module_from_memory(ctx, const_cast<unsigned char *>(bytes.data()),
                                  static_cast<long>(bytes.size())) != 0) {
    xmp_free_context(ctx);
    return nullptr;
  }
  return ctx;
}

// Reads the whole module at `path` into `bytes`; false when it cannot.
bool read_module(const char *path, std::vector<unsigned char> &bytes) {
  char clean[1024];
  if (!path || module_path(path, clean, sizeof clean) != 0) return false;
  const uint64_t size = file_size_ex(clean);
  if (size == 0 || size > static_cast<uint64_t>(LARGEST_MODULE)) return false;
  PACKFILE *f = pack_fopen(clean, F_READ);
  if (!f) return false;
  bytes.resize(size);
  const long got = pack_fread(bytes.data(), static_cast<long>(size), f);
  pack_fclose(f);
  return got == static_cast<long>(size);
}

// The ring frame the mixer reads next, or -1.
int mixer_position_locked() { return stream ? voice_get_position(stream->voice) : -1; }

// Renders `frames` frames at write_at, in chunks that end at the ring's end.
void render_ahead_locked(int frames) {
  unsigned short *data = static_cast<unsigned short *>(stream->samp->data);
  const int ring = static_cast<int>(stream->samp->len);
  while (frames > 0) {
    const int n = std::min({frames, ring - write_at, CHUNK_FRAMES});
    render_locked(data + write_at * 2, unscaled.data() + write_at * 2, n);
    write_at = (write_at + n) % ring;
    frames -= n;
  }
}

void start_locked(Module *mod) {
  if (xmp_start_player(mod->ctx, MOD_RATE, 0) != 0) return;
  xmp_set_player(mod->ctx, XMP_PLAYER_AMP, AMPLIFY);
  playing = true;
  if (!stream) return;
  // Heard from the next fragment the mixer takes, not after the silence
  // already queued: with the mixer held, the voice's position is where that
  // fragment begins. The refill thread goes on from there.
  MixerHold hold;
  const int pos = mixer_position_locked();
  if (pos < 0) return;
  write_at = mixer_was_at = pos;
  render_ahead_locked(START_FRAMES);
}

// Ends the trial of the module waiting to play once it has a verdict (with
// `wait`, waits for it) and starts the module when it passed.
void settle_trial_locked(bool wait) {
  if (!waiting_for_trial || !current->trial) return;
  const TrialVerdict verdict = module_trial_verdict(current->trial, wait);
  if (verdict == TrialVerdict::RUNNING) return;
  current->trial = nullptr;
  waiting_for_trial = false;
  if (verdict == TrialVerdict::PASSED) {
    passed = current->print;
    current->ctx = context_of(current->bytes);
  }
  std::vector<unsigned char>().swap(current->bytes);
  if (current->ctx) start_locked(current);
}

void refill_stream_locked() {
  const int pos = mixer_position_locked();
  if (pos < 0) return;
  const int ring = static_cast<int>(stream->samp->len);
  const int played = (pos - mixer_was_at + ring) % ring;
  const int queued = (write_at - mixer_was_at + ring) % ring;
  mixer_was_at = pos;
  // Should the mixer ever have passed the music queued, go on just ahead of
  // it rather than a whole ring behind.
  if (played > queued) write_at = (pos + CATCH_UP_FRAMES) % ring;
  const int lead = (write_at - pos + ring) % ring;
  if (lead < LEAD_FRAMES) render_ahead_locked(LEAD_FRAMES - lead);
}

// The refill thread: tops the stream up every 40 ms (at once after a start) and starts a
// module whose trial has passed.
void refill_loop() {
  std::unique_lock<std::mutex> hold(guard);
  while (!refiller_quit) {
    settle_trial_locked(false);
    refill_stream_locked();
    wake_refiller.wait_for(hold, std::chrono::milliseconds(REFILL_MS));
  }
}

}  // namespace

int install_mod(int voices) {
  // libxmp mixes every module channel itself into one stereo stream, so the
  // stream takes one voice and the rest stay free for sound effects.
  (void)voices;
  std::lock_guard<std::mutex> hold(guard);
  if (stream || !real_sound_driver()) return 0;  // no device: silent, not an error
  stream = play_audio_stream(RING_FRAMES / 2, 16, TRUE, MOD_RATE, STREAM_VOICE_VOLUME,
                             STREAM_VOICE_PAN);
  if (!stream) return 0;  // no free voice: the music stays silent
  unscaled.assign(static_cast<size_t>(stream->samp->len) * 2, 0);
  silence_stream_locked();
  write_at = mixer_was_at = 0;
  // The library starts a stream's voice when its first buffer is handed
  // back; this ring is filled by position instead, so it starts it here.
  voice_start(stream->voice);
  refiller_quit = false;
  {
    // Signals go to the game's other threads: a handler that shuts the
    // library down on this thread would wait here for the thread itself.
    const SignalsKeptOut elsewhere;
    refiller = std::thread(refill_loop);
  }
  _add_exit_func(remove_mod, "remove_mod");
  return 0;
}

void remove_mod() {
  AUDIOSTREAM *old;
  {
    std::lock_guard<std::mutex> hold(guard);
    old = stream;
    refiller_quit = true;
  }
  wake_refiller.notify_all();
  // The thread is gone before the stream it fills.
  if (refiller.joinable()) refiller.join();
  {
    std::lock_guard<std::mutex> hold(guard);
    stream = nullptr;
  }
  _remove_exit_func(remove_mod);
  if (old) stop_audio_stream(old);
}

int module_path(const char *path, char *out, int size) {
  const char *hash = strchr(path, '#');
  size_t file_len = hash ? static_cast<size_t>(hash - path) : strlen(path);
  while (file_len > 0 && (path[file_len - 1] == ' ' || path[file_len - 1] == '\t')) file_len--;
  const char *object = hash ? hash : "";
  if (size <= 0 || file_len + strlen(object) + 1 > static_cast<size_t>(size)) return -1;
  memcpy(out, path, file_len);
  strcpy(out + file_len, object);
  return 0;
}

Module *load_mod(const char *path) {
  Module *mod = load_mod_tried_later(path);
  if (!mod || mod->ctx) return mod;
  // Nothing else knows this module yet: no lock while the trial runs.
  const TrialVerdict verdict = module_trial_verdict(mod->trial, true);
  mod->trial = nullptr;
  if (verdict == TrialVerdict::PASSED) {
    passed = mod->print;
    mod->ctx = context_of(mod->bytes);
  }
  std::vector<unsigned char>().swap(mod->bytes);
  if (mod->ctx) return mod;
  delete mod;
  return nullptr;
}

Module *load_mod_tried_later(const char *path) {
  std::vector<unsigned char> bytes;
  if (!read_module(path, bytes)) return nullptr;
  Module *mod = new Module;
  mod->print = fingerprint(bytes.data(), static_cast<long>(bytes.size()));
  if (mod->print == passed) {
    mod->ctx = context_of(bytes);
  } else {
    mod->trial = start_module_trial(bytes.data(), static_cast<long>(bytes.size()));
    mod->bytes.swap(bytes);
  }
  if (mod->ctx || mod->trial) return mod;
  delete mod;
  return nullptr;
}

void set_mod_volume(int v) {
  std::lock_guard<std::mutex> hold(guard);
  volume = v < 0 ? 0 : v > 255 ? 255 : v;
  rescale_stream_locked();
}

void play_mod(Module *mod, int loop) {
  std::lock_guard<std::mutex> hold(guard);
  stop_locked();
  if (current && current->ctx) xmp_end_player(current->ctx);
  current = mod;
  if (!mod) return;
  looping = loop != 0;
  if (mod->ctx) start_locked(mod);
  else waiting_for_trial = mod->trial != nullptr;
  // The start is rendered now, not at the thread's next round.
  wake_refiller.notify_all();
}

void stop_mod() {
  std::lock_guard<std::mutex> hold(guard);
  stop_locked();
}

void destroy_mod(Module *mod) {
  if (!mod) return;
  {
    std::lock_guard<std::mutex> hold(guard);
    if (current == mod) {
      stop_locked();
      if (mod->ctx) xmp_end_player(mod->ctx);
      current = nullptr;
    }
  }
  if (mod->trial) end_module_trial(mod->trial);
  if (mod->ctx) {
    xmp_release_module(mod->ctx);
    xmp_free_context(mod->ctx);
  }
  delete mod;
}

int module_trial_body(const unsigned char *bytes, long size) {
  xmp_context ctx = xmp_create_context();
  if (!ctx || xmp_load_module_from_memory(ctx, const_cast<unsigned char *>(bytes), size) != 0 ||
      xmp_start_player(ctx, MOD_RATE, 0) != 0)
    return 1;
  static int16_t pcm[1024 * 2];
  for (long frames = 0; frames < MOD_RATE * TRIAL_SONG_SECONDS; frames += 1024)
    if (xmp_play_buffer(ctx, pcm, sizeof pcm, 1) != 0) break;  // the song's end
  return 0;
}

void mod_render(unsigned short *out, int frames) {
  std::lock_guard<std::mutex> hold(guard);
  settle_trial_locked(true);
  render_locked(out, reinterpret_cast<int16_t *>(out), frames);
}
