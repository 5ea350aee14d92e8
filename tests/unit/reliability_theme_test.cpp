// A THEME that loads as a module but sends libxmp 4.5's player (Debian 12)
// into an endless loop (kept from the module-player fuzzer in
// fuzz/regressions/theme/). Played on the timer thread it would stop the
// game's clock and hang shutdown in stop_mod, so load_mod must refuse it,
// soon, as it refuses bytes that are no module. libxmp 4.6 (Debian 13)
// plays the same bytes through in 11 s of music: there the trial passes and
// the module loads like any other. The game's own theme loads on both.
#include <gtest/gtest.h>
#include <xmp.h>

#include <chrono>
#include <string>

#include "audio/audio.h"
#include "support/testdata.h"

TEST(HostileTheme, AModuleThatSpinsThePlayerIsRefusedInGoodTime) {
  const std::string spinning = std::string(SKARN_SOURCE_DIR) + "/fuzz/regressions/theme/spins-the-player.xm";
  const bool library_spins = xmp_vercode < 0x040600;
  const auto start = std::chrono::steady_clock::now();
  Module *mod = load_mod(spinning.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (library_spins) EXPECT_EQ(mod, nullptr) << "libxmp " << xmp_version;
  else EXPECT_NE(mod, nullptr) << "libxmp " << xmp_version << " plays it through";
  destroy_mod(mod);
  // The trial stops at 5 s of processor time or, on a machine too busy to
  // give it that, 30 s on the clock: refused by then, with room to reap it.
  EXPECT_LT(seconds, 45.0) << "refusing it took longer than the trial's limits allow";

  Module *theme = load_mod((std::string(run_path("sounds.dat")) + "#THEME").c_str());
  EXPECT_NE(theme, nullptr);
  destroy_mod(theme);
}
