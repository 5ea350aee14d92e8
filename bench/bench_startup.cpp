// Start-up costs: building the 64 explosion frames, loading the three data
// files (with the layout scan and the catalogue checks start-up makes), and
// the whole start-up of the real game, from the process start to the moment
// the first title frame has been drawn (before its fade-in): the game is
// launched with the first-frame probe preloaded, which reports that moment
// through a pipe and ends the process there.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench.h"
#include "bench_support.h"
#include "game/game.h"
#include "shell/shell.h"

extern char **environ;

namespace {

void BM_generate_explosions(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    destroy_explosions();
    state.ResumeTiming();
    generate_explosions();
  }
}

void BM_load_data_files(benchmark::State &state) {
  DATAFILE *kept[3] = {data, graphics, sounds};
  for (auto _ : state) {
    load_data_files();
    state.PauseTiming();
    unload_datafile(data);
    unload_datafile(graphics);
    unload_datafile(sounds);
    state.ResumeTiming();
  }
  data = kept[0];
  graphics = kept[1];
  sounds = kept[2];
}

// A scratch working folder for the launched game: links to the generated
// data files and no high-score file, as on a first run. Removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    char name[] = "/tmp/skarn-startup.XXXXXX";
    if (mkdtemp(name)) path_ = name;
    for (const char *f : {"skarn2.dat", "graphics.dat", "sounds.dat"}) {
      const std::string from = std::string(SKARN_RUN_DIR) + "/" + f;
      if (symlink(from.c_str(), (path_ + "/" + f).c_str()) != 0) path_.clear();
    }
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    for (const char *f : {"skarn2.dat", "graphics.dat", "sounds.dat", "skarn25.hsc"})
      unlink((path_ + "/" + f).c_str());
    rmdir(path_.c_str());
  }
  const std::string &path() const { return path_; }

 private:
  std::string path_;
};

// Launches the game with the probe and returns the start-up time in seconds,
// or a negative value (with `why` set) when no first frame was reported.
double launch_to_first_frame(const std::string &folder, std::string *why) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    *why = "pipe";
    return -1;
  }
  // The write end goes to the game under a known number; the read end stays.
  const int child_fd = 100;
  std::vector<std::string> env_text;
  for (char **e = environ; *e; e++)
    if (strncmp(*e, "LD_PRELOAD=", 11) != 0 && strncmp(*e, "SKARN_PROBE_FD=", 15) != 0)
      env_text.push_back(*e);
  env_text.push_back(std::string("LD_PRELOAD=") + SKARN_PROBE_PATH);
  env_text.push_back("SKARN_PROBE_FD=" + std::to_string(child_fd));
  std::vector<char *> envp;
  for (std::string &e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], child_fd);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char game[] = SKARN_GAME_PATH;
  char *argv[] = {game, nullptr};

  pid_t pid = 0;
  const long long start = now_ns();
  const int spawned = posix_spawn(&pid, game, &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    *why = "cannot start " SKARN_GAME_PATH;
    return -1;
  }

  char line[64] = {};
  size_t got = 0;
  pollfd p{fds[0], POLLIN, 0};
  while (got < sizeof line - 1 && poll(&p, 1, 10000) > 0) {
    const ssize_t n = read(fds[0], line + got, sizeof line - 1 - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fds[0]);
  // The probe ends the game itself; one that never got there is stopped.
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) == 0) {
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; i++) usleep(20000);
    if (waitpid(pid, &status, WNOHANG) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  const long long drawn = got ? atoll(line) : 0;
  if (drawn <= start) {
    *why = "the game reported no title frame (is DISPLAY set? do the data files exist?)";
    return -1;
  }
  return static_cast<double>(drawn - start) / 1e9;
}

void BM_startup_to_title(benchmark::State &state) {
  ScratchFolder folder;
  if (folder.path().empty()) {
    state.SkipWithError("cannot make a scratch folder for the game");
    return;
  }
  for (auto _ : state) {
    std::string why;
    const double seconds = launch_to_first_frame(folder.path(), &why);
    if (seconds < 0) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(seconds);
  }
}

}  // namespace

void register_startup_benchmarks() {
  benchmark::RegisterBenchmark("generate_explosions", BM_generate_explosions)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("load_data_files", BM_load_data_files)
      ->Unit(benchmark::kMillisecond);
  // Each launch is one sample; the median of nine is reported.
  benchmark::RegisterBenchmark("startup_to_title", BM_startup_to_title)
      ->Unit(benchmark::kMillisecond)
      ->UseManualTime()
      ->Iterations(1)
      ->Repetitions(9);
}
