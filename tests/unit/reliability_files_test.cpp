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

#include <algorithm>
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

constexpr int NO_MOUNTS = 77;  // the child could not make its own mounts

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
    if (!own_mounts() || mount("tmpfs", dir.root.c_str(), "tmpfs", 0, "size=64k") != 0) return NO_MOUNTS;
    put_file(hsc, old_table);
    put_file(svg, old_game);
    if (!fill_up(dir.root)) return complain("the disk did not fill up");

    table_of(2);
    if (write_high_scores_file(hsc.c_str()) == RECORD_OK) return complain("a table was written to a full disk");
    if (file_bytes(hsc) != old_table) return complain("the previous table was damaged");
    if (folder_names(dir.root) != std::vector<std::string>{"filler", "kept.svg", "skarn25.hsc"})
      return complain("a partial table was left behind");
    {
      InFolder here(dir.root);
      write_high_scores();  // shutdown: skipped without a word
    }
    if (file_bytes(hsc) != old_table) return complain("shutdown damaged the previous table");

    // SaveGame shows "Error Saving File" for any result but RECORD_OK.
    if (save_game_file(svg.c_str(), Player{999, 1, 1}) == RECORD_OK) return complain("a game was saved to a full disk");
    if (file_bytes(svg) != old_game) return complain("the previous saved game was damaged");
    if (folder_names(dir.root) != std::vector<std::string>{"filler", "kept.svg", "skarn25.hsc"})
      return complain("a partial saved game was left behind");
    if (save_game_file(dir.path("new.svg").c_str(), Player{1, 1, 1}) == RECORD_OK ||
        exists(dir.path("new.svg")))
      return complain("a new saved game appeared on a full disk");

    // Room again: the same writes succeed.
    unlink(dir.path("filler").c_str());
    if (write_high_scores_file(hsc.c_str()) != RECORD_OK || file_bytes(hsc) != image_of_table(2))
      return complain("the table was not written once there was room");
    return 0;
  });
  if (status == NO_MOUNTS) GTEST_SKIP() << "cannot mount a tmpfs here";
  EXPECT_EQ(status, 0);
}

TEST(RealFaults, AReadOnlyWorkingFolderSkipsTheTableSilently) {
  TempFolder dir;
  const std::vector<unsigned char> old_table = image_of_table(3);
  put_file(dir.path("skarn25.hsc"), old_table);
  const int status = in_child([&] {
    if (!own_mounts() || mount(dir.root.c_str(), dir.root.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir.root.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return NO_MOUNTS;
    InFolder here(dir.root);
    memset(HighScores, 0, sizeof HighScores);
    read_high_scores();  // start-up still reads it
    std::vector<unsigned char> read_back(HIGH_SCORE_FILE_SIZE);
    encode_high_scores(read_back.data());
    if (read_back != old_table) return complain("the table was not read from a read-only folder");

    table_of(4);
    write_high_scores();  // shutdown: nothing reported, nothing changed
    if (file_bytes(HIGH_SCORE_FILE) != old_table) return complain("the table changed");
    if (folder_names(".") != std::vector<std::string>{HIGH_SCORE_FILE}) return complain("a temporary appeared");
    if (save_game_file("untitled.svg", Player{1, 2, 3}) != RECORD_CANNOT_OPEN)
      return complain("saving into a read-only folder was not refused at the open");
    return 0;
  });
  if (status == NO_MOUNTS) GTEST_SKIP() << "cannot mount read-only here";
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
    const size_t names_before = folder_names(dir.root).size();
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      close(started[0]);
      const char go = 1;
      if (write(started[1], &go, 1) != 1) _exit(1);
      // Shutdown after shutdown, the two tables in turn, until killed.
      for (int i = 0;; i++) {
        table_of(5 + i % 2);
        write_high_scores_file(hsc.c_str());
      }
    }
    close(started[1]);
    // The kill is timed from when the child starts writing, not from the fork: a
    // fork of a sanitizer build (Clang 19's) can outlast the whole window.
    char go = 0;
    const ssize_t got = read(started[0], &go, 1);
    close(started[0]);
    usleep(static_cast<useconds_t>(200 + rng() % 3000));
    kill(pid, SIGKILL);
    int status;
    waitpid(pid, &status, 0);
    ASSERT_EQ(got, 1) << "round " << round << ": the writer did not start";
    // A kill inside a write leaves its hidden temporary: nobody but the
    // write that made it may remove it.
    if (folder_names(dir.root).size() > names_before) mid_write++;
    const std::vector<unsigned char> now = file_bytes(hsc);
    ASSERT_TRUE(now == tables[0] || now == tables[1]) << "round " << round << ": a table of " << now.size()
                                                      << " bytes that is neither whole table";
  }
  // The kills fell inside the write (between creating the temporary and the
  // rename) often enough for the test to mean something.
  EXPECT_GT(mid_write, 0) << "no kill landed inside a write in " << rounds << " rounds";
  printf("killed inside the write in %d of %d rounds\n", mid_write, rounds);
  // Temporaries left by killed writes do not stand in the way of the next,
  // which leaves none of its own.
  const std::vector<std::string> left = folder_names(dir.root);
  table_of(8);
  EXPECT_EQ(write_high_scores_file(hsc.c_str()), RECORD_OK);
  EXPECT_EQ(file_bytes(hsc), image_of_table(8));
  EXPECT_EQ(folder_names(dir.root), left);
}

namespace {

// What is written in the writer cases: the table or a saved game, each with
// the bytes it must leave in its file.
struct Record {
  const char *what, *file;
  int (*write)(const char *path);
  std::vector<unsigned char> (*image)();
};

const Record RECORDS[] = {
    {"the table", "skarn25.hsc",
     [](const char *path) {
       table_of(9);
       return write_high_scores_file(path);
     },
     [] { return image_of_table(9); }},
    {"a saved game", "save.svg", [](const char *path) { return save_game_file(path, Player{123456, 7, 8}); },
     [] { return image_of_game(Player{123456, 7, 8}); }},
};

const std::vector<unsigned char> OLD = {'o', 'l', 'd'};
const std::vector<unsigned char> PLAYERS = {'m', 'i', 'n', 'e', '\n'};

std::string link_of(const std::string &path) {
  char buf[4096];
  const ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
  return n < 0 ? "" : std::string(buf, static_cast<size_t>(n));
}

bool is_plain_file(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One case of the writer: a folder set up, the write, what must hold after.
// `here` is the target's folder, `elsewhere` another one; `file` the
// record's name, `image` what it must now hold. Returns "" or what went wrong.
struct WriterCase {
  const char *name;
  void (*set_up)(const std::string &here, const std::string &elsewhere, const std::string &file);
  int want;  // RECORD_OK or a failure
  std::string (*check)(const std::string &here, const std::string &elsewhere, const std::string &file,
                       const std::vector<unsigned char> &image);
};

std::string expect_names(const std::string &dir, std::vector<std::string> want) {
  std::sort(want.begin(), want.end());
  const std::vector<std::string> got = folder_names(dir);
  if (got == want) return "";
  std::string msg = dir + " holds:";
  for (const std::string &n : got) msg += " " + n;
  return msg;
}

const WriterCase WRITER_CASES[] = {
    {"a player's own NAME.tmp is neither written nor removed",
     [](const std::string &here, const std::string &, const std::string &file) {
       put_file(here + "/" + file, OLD);
       put_file(here + "/" + file + ".tmp", PLAYERS);
     },
     RECORD_OK,
     [](const std::string &here, const std::string &, const std::string &file, const std::vector<unsigned char> &image) {
       if (file_bytes(here + "/" + file) != image) return std::string("the file was not replaced");
       if (file_bytes(here + "/" + file + ".tmp") != PLAYERS) return std::string("the player's .tmp changed");
       return expect_names(here, {file, file + ".tmp"});
     }},
    {"a NAME.tmp that links to a file elsewhere sends nothing there",
     [](const std::string &here, const std::string &elsewhere, const std::string &file) {
       put_file(here + "/" + file, OLD);
       put_file(elsewhere + "/victim", PLAYERS);
       symlink((elsewhere + "/victim").c_str(), (here + "/" + file + ".tmp").c_str());
     },
     RECORD_OK,
     [](const std::string &here, const std::string &elsewhere, const std::string &file,
        const std::vector<unsigned char> &image) {
       if (file_bytes(elsewhere + "/victim") != PLAYERS) return std::string("the linked file was written");
       if (!is_plain_file(here + "/" + file) || file_bytes(here + "/" + file) != image)
         return std::string("the file is not a plain file holding the record");
       if (link_of(here + "/" + file + ".tmp") != elsewhere + "/victim") return std::string("the link changed");
       return expect_names(here, {file, file + ".tmp"});
     }},
    {"a target that links to a file elsewhere is replaced there, the link kept",
     [](const std::string &here, const std::string &elsewhere, const std::string &file) {
       put_file(elsewhere + "/shared", OLD);
       chmod((elsewhere + "/shared").c_str(), 0664);
       symlink((elsewhere + "/shared").c_str(), (here + "/" + file).c_str());
     },
     RECORD_OK,
     [](const std::string &here, const std::string &elsewhere, const std::string &file,
        const std::vector<unsigned char> &image) {
       if (link_of(here + "/" + file) != elsewhere + "/shared") return std::string("the link was not kept");
       if (file_bytes(elsewhere + "/shared") != image) return std::string("the linked file was not updated");
       struct stat st;
       if (stat((elsewhere + "/shared").c_str(), &st) != 0 || (st.st_mode & 07777) != 0664)
         return std::string("the linked file lost its mode");
       const std::string err = expect_names(here, {file});
       return err.empty() ? expect_names(elsewhere, {"shared"}) : err;
     }},
    {"a relative link through two hops is followed to the end",
     [](const std::string &here, const std::string &elsewhere, const std::string &file) {
       put_file(elsewhere + "/real", OLD);
       symlink("real", (elsewhere + "/hop").c_str());
       const std::string up = "../" + elsewhere.substr(elsewhere.find_last_of('/') + 1) + "/hop";
       symlink(up.c_str(), (here + "/" + file).c_str());
     },
     RECORD_OK,
     [](const std::string &here, const std::string &elsewhere, const std::string &file,
        const std::vector<unsigned char> &image) {
       if (file_bytes(elsewhere + "/real") != image) return std::string("the final file was not updated");
       if (link_of(elsewhere + "/hop") != "real") return std::string("the middle link changed");
       if (link_of(here + "/" + file).empty()) return std::string("the first link is gone");
       return expect_names(elsewhere, {"hop", "real"});
     }},
    {"a link that points at itself is refused and kept",
     [](const std::string &here, const std::string &, const std::string &file) {
       symlink(file.c_str(), (here + "/" + file).c_str());
     },
     RECORD_CANNOT_OPEN,
     [](const std::string &here, const std::string &, const std::string &file, const std::vector<unsigned char> &) {
       if (link_of(here + "/" + file) != file) return std::string("the link changed");
       return expect_names(here, {file});
     }},
    {"a new file gets the usual mode and no company",
     [](const std::string &, const std::string &, const std::string &) {}, RECORD_OK,
     [](const std::string &here, const std::string &, const std::string &file, const std::vector<unsigned char> &image) {
       struct stat st;
       if (stat((here + "/" + file).c_str(), &st) != 0 || (st.st_mode & 07777) != 0644)
         return std::string("the new file's mode is not 0644 under umask 022");
       if (file_bytes(here + "/" + file) != image) return std::string("the file does not hold the record");
       return expect_names(here, {file});
     }},
    {"root keeps the owner and group of someone else's file",
     [](const std::string &here, const std::string &, const std::string &file) {
       put_file(here + "/" + file, OLD);
       chmod((here + "/" + file).c_str(), 0640);
       if (geteuid() == 0 && chown((here + "/" + file).c_str(), 4321, 4322) != 0) perror("chown");
     },
     RECORD_OK,
     [](const std::string &here, const std::string &, const std::string &file, const std::vector<unsigned char> &image) {
       struct stat st;
       if (stat((here + "/" + file).c_str(), &st) != 0) return std::string("the file is gone");
       if (geteuid() == 0 && (st.st_uid != 4321 || st.st_gid != 4322))
         return "owner " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid) + ", not 4321:4322";
       if ((st.st_mode & 07777) != 0640) return std::string("the mode changed");
       if (file_bytes(here + "/" + file) != image) return std::string("the file does not hold the record");
       return expect_names(here, {file});
     }},
    {"a FIFO at the target is refused at once and stays",
     [](const std::string &here, const std::string &, const std::string &file) {
       mkfifo((here + "/" + file).c_str(), 0644);
     },
     RECORD_CANNOT_OPEN,
     [](const std::string &here, const std::string &, const std::string &file, const std::vector<unsigned char> &) {
       struct stat st;
       if (lstat((here + "/" + file).c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return std::string("the FIFO is gone");
       return expect_names(here, {file});
     }},
};

}  // namespace

// Each case runs in a child with a 5 s alarm, so a write that blocks fails
// the case instead of hanging the suite.
TEST(AtomicWriter, TouchesNothingButItsOwnTarget) {
  if (geteuid() != 0) printf("not root: the owner is only checked to stay the same\n");
  for (const Record &rec : RECORDS) {
    for (const WriterCase &c : WRITER_CASES) {
      SCOPED_TRACE(std::string(rec.what) + ": " + c.name);
      TempFolder top;
      const std::string here = top.path("here"), elsewhere = top.path("elsewhere");
      ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
      ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
      c.set_up(here, elsewhere, rec.file);
      const int status = in_child([&] {
        alarm(5);
        umask(022);
        const int rc = rec.write((here + "/" + rec.file).c_str());
        if (rc != c.want) {
          fprintf(stderr, "child: the write gave %d, not %d\n", rc, c.want);
          return 1;
        }
        const std::string err = c.check(here, elsewhere, rec.file, rec.image());
        return err.empty() ? 0 : complain(err.c_str());
      });
      EXPECT_EQ(status, 0);
    }
  }
}

// The usual set-up of a shared score file: the folder takes no new file from
// the player, the file itself is writable. As root the write runs as another
// user (permissions do not stop root); otherwise the folder is made read-only.
TEST(AtomicWriter, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  constexpr uid_t PLAYER_UID = 65534;
  for (const Record &rec : RECORDS) {
    SCOPED_TRACE(rec.what);
    TempFolder top;
    const std::string here = top.path("here"), file = here + "/" + rec.file;
    ASSERT_EQ(mkdir(here.c_str(), 0755), 0);
    put_file(file, std::vector<unsigned char>(400, 'x'));  // longer than either record
    chmod(file.c_str(), 0666);
    struct stat before;
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    const bool root = geteuid() == 0;
    if (root) {
      ASSERT_EQ(chmod(top.root.c_str(), 0755), 0);  // the player may pass through
    } else {
      ASSERT_EQ(chmod(here.c_str(), 0555), 0);
    }
    const int status = in_child([&] {
      alarm(5);
      if (root && (setgid(PLAYER_UID) != 0 || setuid(PLAYER_UID) != 0)) return complain("cannot become another user");
      if (rec.write(file.c_str()) != RECORD_OK) return complain("the write was refused");
      // And where even the file is not writable, nothing is written at all.
      if (rec.write((here + "/new-" + rec.file).c_str()) != RECORD_CANNOT_OPEN)
        return complain("a new file was not refused");
      return 0;
    });
    chmod(here.c_str(), 0755);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(file_bytes(file), rec.image());
    struct stat after;
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced, not written in place";
    EXPECT_EQ(folder_names(here), std::vector<std::string>{rec.file});
  }
}

// Reading never waits either: a FIFO where a table or a saved game is read
// is refused at once (the caller then shows its designed failure).
TEST(AtomicWriter, ReadingAFifoIsRefusedAtOnce) {
  TempFolder dir;
  const std::string fifo = dir.path("pipe");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const int status = in_child([&] {
    alarm(5);
    Player p{1, 2, 3};
    if (read_high_scores_file(fifo.c_str()) != RECORD_CANNOT_OPEN) return complain("the table read a FIFO");
    if (load_saved_game_file(fifo.c_str(), &p) != RECORD_CANNOT_OPEN || p.score != 1)
      return complain("a load read a FIFO");
    return 0;
  });
  EXPECT_EQ(status, 0);
}
