// The high-score file and saved games under real faults rather than
// simulated ones: a disk that is truly full (a tiny tmpfs), a working folder
// mounted read-only (which stops root too, unlike permissions), and the
// process killed at random moments while it replaces skarn25.hsc. Each fault
// runs in a child process with a mount namespace of its own, so nothing it
// mounts is seen outside; where mounting is not allowed the test is skipped
// and says why.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/game.h"
#include "records/records.h"
#include "support/records_files.h"

namespace {

constexpr int kNoMounts = 77;  // the child could not make its own mounts

void table_of(int seed) {
  for (int i = 0; i < HIGH_SCORE_COUNT; i++) {
    HighScores[i] = HighScore{};
    HighScores[i].score = seed * 1000 - i;
    HighScores[i].wave = seed;
    snprintf(HighScores[i].name, NAME_FIELD, "Table %d", seed);
  }
}

std::vector<unsigned char> image_of_table(int seed) {
  table_of(seed);
  std::vector<unsigned char> image(HIGH_SCORE_FILE_SIZE);
  encode_high_scores(image.data());
  return image;
}

std::vector<unsigned char> image_of_game(const Player &p) {
  std::vector<unsigned char> image(SAVED_GAME_SIZE);
  encode_saved_game(p, image.data());
  return image;
}

// In the child: a private mount namespace, so the mounts below vanish with it.
bool own_mounts() {
  return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Runs `body` in a child and returns its exit status; the child's failures
// are printed by the body itself before it exits non-zero.
template <class Body>
int in_child(Body body) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int complain(const char *what) {
  fprintf(stderr, "child: %s\n", what);
  return 1;
}

// Fills the file system holding `dir` until a write fails for want of room.
bool fill_up(const std::string &dir) {
  const int fd = open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  char block[4096];
  memset(block, 'f', sizeof block);
  ssize_t n;
  while ((n = write(fd, block, sizeof block)) > 0) {
  }
  const bool full = n < 0 && errno == ENOSPC;
  // Also the last few bytes a page may still hold.
  while (write(fd, block, 1) > 0) {
  }
  close(fd);
  return full;
}

}  // namespace

TEST(RealFaults, AFullDiskKeepsThePreviousTableAndSavedGame) {
  TempFolder dir;
  const std::string hsc = dir.path("skarn25.hsc"), svg = dir.path("kept.svg");
  const std::vector<unsigned char> old_table = image_of_table(1);
  const std::vector<unsigned char> old_game = image_of_game(Player{4500, 12, 1});
  const int status = in_child([&] {
    if (!own_mounts() || mount("tmpfs", dir.root.c_str(), "tmpfs", 0, "size=64k") != 0) return kNoMounts;
    put_file(hsc, old_table);
    put_file(svg, old_game);
    if (!fill_up(dir.root)) return complain("the disk did not fill up");

    table_of(2);
    if (write_high_scores_file(hsc.c_str()) == RECORD_OK) return complain("a table was written to a full disk");
    if (file_bytes(hsc) != old_table) return complain("the previous table was damaged");
    if (exists(hsc + ".tmp")) return complain("a partial table was left behind");
    {
      InFolder here(dir.root);
      write_high_scores();  // shutdown: skipped without a word
    }
    if (file_bytes(hsc) != old_table) return complain("shutdown damaged the previous table");

    // SaveGame shows "Error Saving File" for any result but RECORD_OK.
    if (save_game_file(svg.c_str(), Player{999, 1, 1}) == RECORD_OK) return complain("a game was saved to a full disk");
    if (file_bytes(svg) != old_game) return complain("the previous saved game was damaged");
    if (exists(svg + ".tmp")) return complain("a partial saved game was left behind");
    if (save_game_file(dir.path("new.svg").c_str(), Player{1, 1, 1}) == RECORD_OK ||
        exists(dir.path("new.svg")))
      return complain("a new saved game appeared on a full disk");

    // Room again: the same writes succeed.
    unlink(dir.path("filler").c_str());
    if (write_high_scores_file(hsc.c_str()) != RECORD_OK || file_bytes(hsc) != image_of_table(2))
      return complain("the table was not written once there was room");
    return 0;
  });
  if (status == kNoMounts) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(status, 0);
}

TEST(RealFaults, AReadOnlyWorkingFolderSkipsTheTableSilently) {
  TempFolder dir;
  const std::vector<unsigned char> old_table = image_of_table(3);
  put_file(dir.path("skarn25.hsc"), old_table);
  const int status = in_child([&] {
    if (!own_mounts() || mount(dir.root.c_str(), dir.root.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir.root.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return kNoMounts;
    InFolder here(dir.root);
    memset(HighScores, 0, sizeof HighScores);
    read_high_scores();  // start-up still reads it
    std::vector<unsigned char> read_back(HIGH_SCORE_FILE_SIZE);
    encode_high_scores(read_back.data());
    if (read_back != old_table) return complain("the table was not read from a read-only folder");

    table_of(4);
    write_high_scores();  // shutdown: nothing reported, nothing changed
    if (file_bytes(HIGH_SCORE_FILE) != old_table) return complain("the table changed");
    if (exists(HIGH_SCORE_FILE ".tmp")) return complain("a temporary appeared");
    if (save_game_file("untitled.svg", Player{1, 2, 3}) != RECORD_CANNOT_OPEN)
      return complain("saving into a read-only folder was not refused at the open");
    return 0;
  });
  if (status == kNoMounts) GTEST_SKIP() << "cannot mount read-only here";
  EXPECT_EQ(status, 0);
}

TEST(RealFaults, KilledWhileWritingTheTableLeavesOneWholeTable) {
  TempFolder dir;
  const std::string hsc = dir.path("skarn25.hsc");
  const std::vector<unsigned char> tables[2] = {image_of_table(5), image_of_table(6)};
  put_file(hsc, tables[0]);
  std::mt19937 rng(7);
  int mid_write = 0;
  const int rounds = 200;
  for (int round = 0; round < rounds; round++) {
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      // Shutdown after shutdown, the two tables in turn, until killed.
      for (int i = 0;; i++) {
        table_of(5 + i % 2);
        write_high_scores_file(hsc.c_str());
      }
    }
    usleep(static_cast<useconds_t>(200 + rng() % 3000));
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    if (exists(hsc + ".tmp")) mid_write++;
    const std::vector<unsigned char> now = file_bytes(hsc);
    ASSERT_TRUE(now == tables[0] || now == tables[1]) << "round " << round << ": a table of " << now.size()
                                                      << " bytes that is neither whole table";
  }
  // The kills fell inside the write (between creating the temporary and the
  // rename) often enough for the test to mean something.
  EXPECT_GT(mid_write, 0) << "no kill landed inside a write in " << rounds << " rounds";
  printf("killed inside the write in %d of %d rounds\n", mid_write, rounds);
  // A temporary left by a killed write does not stand in the way of the next.
  table_of(8);
  EXPECT_EQ(write_high_scores_file(hsc.c_str()), RECORD_OK);
  EXPECT_EQ(file_bytes(hsc), image_of_table(8));
  EXPECT_FALSE(exists(hsc + ".tmp"));
}
