// The shell's small helpers: Random's range and FileExist's idea of a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/shell.h"

TEST(Random, StaysWithinZeroToNMinusOne) {
  // With n = 1 the two bounds leave 0 as the sole legal result.
  for (int n : {1, 2, 7, 608, 32768}) {
    for (int i = 0; i < 2000; i++) {
      int r = Random(n);
      ASSERT_GE(r, 0);
      ASSERT_LT(r, n);
    }
  }
}

// Seeding with 7 twice replays the same rand() values, so this holds only if Random takes exactly
// one rand() per call and reduces it modulo n.
TEST(Random, IsTheStandardSequenceModuloN) {
  srand(7);
  int expect[5];
  for (int &e : expect) e = rand() % 608;
  srand(7);
  for (int e : expect) EXPECT_EQ(Random(608), e);
}

TEST(FileExist, OrdinaryFilesCountFoldersDoNot) {
  char dir[] = "/tmp/skarn-feXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/skarn2.dat";
  const std::string readonly = std::string(dir) + "/ro.dat";
  const std::string folder = std::string(dir) + "/graphics.dat";
  // Opening for writing and closing at once leaves an empty file, so zero length still counts as
  // existing.
  fclose(fopen(file.c_str(), "wb"));
  fclose(fopen(readonly.c_str(), "wb"));
  chmod(readonly.c_str(), 0444);
  mkdir(folder.c_str(), 0755);

  EXPECT_NE(FileExist(file.c_str()), 0);
  EXPECT_NE(FileExist(readonly.c_str()), 0);
  EXPECT_EQ(FileExist(folder.c_str()), 0);
  EXPECT_EQ(FileExist((std::string(dir) + "/sounds.dat").c_str()), 0);

  // The folder's contents go first, because rmdir removes only empty folders.
  remove(file.c_str());
  remove(readonly.c_str());
  rmdir(folder.c_str());
  rmdir(dir);
}
