// The module player: libxmp renders the theme into an Allegro audio stream,
// refilled from a 10 ms timer callback, so the music plays in the background
// while samples from play_sample mix over it. Start-up calls install_mod,
// the theme start (theme.cpp) loads, sets the volume and plays, the options
// screen and shutdown stop.
//
// One mutex guards the playing module's libxmp context and the playing
// state. The timer callback shares Allegro's one timer thread with the
// game's tick, so it never waits for that mutex: when the main thread holds
// it (starting or stopping the music) the callback skips a turn and the
// stream's other buffers cover the gap.
#include <allegro.h>
#include <allegro/internal/aintern.h>  // _add_exit_func: stop before the sound driver goes
#include <xmp.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "audio/audio.h"

// A loaded module keeps a libxmp context of its own, so loading (slow: the
// whole file is parsed) happens outside the lock and a start only rewinds.
struct Module {
  xmp_context ctx = nullptr;
};

namespace {

constexpr int kStreamFrames = 1024;  // frames per stream buffer, ~23 ms
constexpr int kRefillMs = 10;
// libxmp scales each channel well below full scale; doubling its output
// brings a full mix near full scale. The theme is mixed for this setting.
constexpr int kAmplify = 2;
constexpr long kLargestModule = 16 * 1024 * 1024;
constexpr unsigned short kSilence = 0x8000;  // unsigned 16-bit zero level

std::mutex guard;
Module *current = nullptr;  // the module started last; it may have stopped since
bool playing = false;
bool looping = false;
int volume = 255;
AUDIOSTREAM *stream = nullptr;

// The one rendering path, for the stream and for mod_render alike. The
// caller holds `guard`.
void render_locked(unsigned short *out, int frames) {
  if (playing) {
    int16_t *pcm = reinterpret_cast<int16_t *>(out);
    if (xmp_play_buffer(current->ctx, pcm, frames * 4, looping ? 0 : 1) == 0) {
      for (int i = 0; i < frames * 2; i++)
        out[i] = static_cast<unsigned short>(pcm[i] * volume / 255 + 0x8000);
      return;
    }
    playing = false;  // a module played once has reached its end
  }
  std::fill(out, out + frames * 2, kSilence);
}

// Overwrites what the stream has queued, so a stop is heard at once rather
// than after the buffers already filled have played out.
void silence_stream_locked() {
  if (!stream) return;
  unsigned short *d = static_cast<unsigned short *>(stream->samp->data);
  std::fill(d, d + stream->samp->len * 2, kSilence);
}

void stop_locked() {
  playing = false;
  silence_stream_locked();
}

void refill_stream() {
  std::unique_lock<std::mutex> hold(guard, std::try_to_lock);
  if (!hold.owns_lock() || !stream) return;
  while (void *buf = get_audio_stream_buffer(stream)) {
    render_locked(static_cast<unsigned short *>(buf), kStreamFrames);
    free_audio_stream_buffer(stream);
  }
}

bool real_sound_driver() { return digi_driver && digi_driver->id != DIGI_NONE; }

// A crafted module can send libxmp into an endless loop (or a crash) while it
// renders. On the timer thread that would stop the game's clock and hang
// shutdown in stop_mod, so a module is first played once through, in a child
// process with a time limit, and refused unless that ends well. The limit is
// on processor time, so a busy machine (or a run under Valgrind) does not
// refuse a sound module; a wall-clock limit stops a child that cannot get
// the processor at all. The last module that passed is remembered, so
// restarting the theme costs nothing.
constexpr rlim_t kTrialCpuSeconds = 5;      // the theme needs about 0.4 s
constexpr unsigned kTrialWallSeconds = 30;
constexpr long kTrialSongSeconds = 180;     // music played through at most

uint64_t fingerprint(const unsigned char *bytes, long size) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (long i = 0; i < size; i++) h = (h ^ bytes[i]) * 1099511628211ull;
  return h ^ static_cast<uint64_t>(size);
}

bool plays_through(const unsigned char *bytes, long size) {
  static uint64_t passed = 0;
  const uint64_t print = fingerprint(bytes, size);
  if (passed != 0 && print == passed) return true;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    // Only libxmp runs here; the library's handlers must not touch the
    // parent's display connection should the module crash the player.
    for (int sig = 1; sig < NSIG; sig++) signal(sig, SIG_DFL);
    const struct rlimit cpu = {kTrialCpuSeconds, kTrialCpuSeconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
    alarm(kTrialWallSeconds);
    xmp_context ctx = xmp_create_context();
    if (!ctx || xmp_load_module_from_memory(ctx, const_cast<unsigned char *>(bytes), size) != 0 ||
        xmp_start_player(ctx, MOD_RATE, 0) != 0)
      _exit(1);
    static int16_t pcm[kStreamFrames * 2];
    for (long frames = 0; frames < MOD_RATE * kTrialSongSeconds; frames += kStreamFrames)
      if (xmp_play_buffer(ctx, pcm, sizeof pcm, 1) != 0) break;  // the song's end
    _exit(0);
  }
  int status = 0;
  pid_t got;
  while ((got = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  const bool ok = got == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (ok) passed = print;
  return ok;
}

}  // namespace

int install_mod(int voices) {
  // libxmp mixes every module channel itself into one stereo stream, so the
  // stream takes one voice and the rest stay free for sound effects.
  (void)voices;
  {
    std::lock_guard<std::mutex> hold(guard);
    if (stream || !real_sound_driver()) return 0;  // no device: silent, not an error
    stream = play_audio_stream(kStreamFrames, 16, TRUE, MOD_RATE, 255, 128);
    if (!stream) return 0;  // no free voice: the music stays silent
    silence_stream_locked();
  }
  if (install_int(refill_stream, kRefillMs) != 0) {
    remove_mod();
    return 0;
  }
  _add_exit_func(remove_mod, "remove_mod");
  return 0;
}

void remove_mod() {
  AUDIOSTREAM *old;
  {
    // Once `stream` is null under the lock, no callback touches the stream.
    std::lock_guard<std::mutex> hold(guard);
    old = stream;
    stream = nullptr;
  }
  remove_int(refill_stream);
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
  char clean[1024];
  if (!path || module_path(path, clean, sizeof clean) != 0) return nullptr;
  const uint64_t size = file_size_ex(clean);
  if (size == 0 || size > static_cast<uint64_t>(kLargestModule)) return nullptr;
  PACKFILE *f = pack_fopen(clean, F_READ);
  if (!f) return nullptr;
  std::vector<unsigned char> bytes(size);
  const long got = pack_fread(bytes.data(), static_cast<long>(size), f);
  pack_fclose(f);
  if (got != static_cast<long>(size)) return nullptr;
  if (!plays_through(bytes.data(), static_cast<long>(size))) return nullptr;

  xmp_context ctx = xmp_create_context();
  if (!ctx) return nullptr;
  if (xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(size)) != 0) {
    xmp_free_context(ctx);
    return nullptr;
  }
  Module *mod = new Module;
  mod->ctx = ctx;
  return mod;
}

void set_mod_volume(int v) {
  std::lock_guard<std::mutex> hold(guard);
  volume = v < 0 ? 0 : v > 255 ? 255 : v;
}

void play_mod(Module *mod, int loop) {
  std::lock_guard<std::mutex> hold(guard);
  stop_locked();
  if (current) xmp_end_player(current->ctx);
  current = nullptr;
  if (!mod || xmp_start_player(mod->ctx, MOD_RATE, 0) != 0) return;
  xmp_set_player(mod->ctx, XMP_PLAYER_AMP, kAmplify);
  current = mod;
  looping = loop != 0;
  playing = true;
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
      xmp_end_player(mod->ctx);
      current = nullptr;
    }
  }
  xmp_release_module(mod->ctx);
  xmp_free_context(mod->ctx);
  delete mod;
}

void mod_render(unsigned short *out, int frames) {
  std::lock_guard<std::mutex> hold(guard);
  render_locked(out, frames);
}
