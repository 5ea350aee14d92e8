// Fuzzing the module player with the THEME object: any bytes stored as the
// object THEME of a data file, loaded through the same "file#THEME" path the
// game uses, then started looped and rendered for a while as the stream
// would play it, stopped and freed. Bytes that are not a module must give no
// module and no sound; nothing may crash or hang. load_mod first plays a
// module through in a child process with a time limit, so a module that
// hangs or crashes libxmp must come back refused, and one that it takes
// must play here without trouble.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "audio/audio.h"
#include "fuzz_support.h"
#include "shell/catalogue.h"

namespace {

void put_l(std::vector<uint8_t> &b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
}

// An uncompressed data file holding one object, THEME, of the input's bytes.
std::vector<uint8_t> wrap_as_theme(const uint8_t *data, size_t size) {
  std::vector<uint8_t> file;
  put_l(file, F_NOPACK_MAGIC);
  put_l(file, DAT_MAGIC);
  put_l(file, 1);
  put_l(file, DAT_PROPERTY);
  put_l(file, DAT_NAME);
  put_l(file, 5);
  file.insert(file.end(), {'T', 'H', 'E', 'M', 'E'});
  put_l(file, DAT_DATA);
  put_l(file, static_cast<uint32_t>(size));
  put_l(file, static_cast<uint32_t>(size));
  file.insert(file.end(), data, data + size);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_start_allegro();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::vector<uint8_t> file = wrap_as_theme(data, size);
  char path[96];
  snprintf(path, sizeof path, "%s #" THEME_OBJECT_NAME, fuzz_file(file.data(), file.size()));
  Module *mod = load_mod(path);
  static unsigned short pcm[1024 * 2];
  if (!mod) {
    // Nothing to play: the stream stays silent.
    play_mod(nullptr, -1);
    mod_render(pcm, 1024);
    for (unsigned short v : pcm)
      if (v != 0x8000) fuzz_fail("sound without a module");
    return 0;
  }
  set_mod_volume(255);
  play_mod(mod, -1);
  // About three quarters of a second of music, as the stream refills it.
  for (int i = 0; i < 32; i++) mod_render(pcm, 1024);
  stop_mod();
  destroy_mod(mod);
  return 0;
}
