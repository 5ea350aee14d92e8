// Small file fixtures shared by the records tests (headless and x11): a private folder that
// cleans up after itself, whole-file reads and writes, a working-folder
// switch, and a file-size limit that makes writes fail as on a full disk.
#pragma once

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

struct TempFolder {
  std::string root;
  TempFolder() {
    char pattern[] = "/tmp/skarn-rec-XXXXXX";
    root = mkdtemp(pattern);
  }
  // No rm here: the x11 tests run with a PATH that leaves out xmessage's
  // folder, and with it /usr/bin.
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  std::string path(const char *name) const { return root + "/" + name; }
};

inline void put_file(const std::string &path, const std::vector<unsigned char> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::vector<unsigned char> file_bytes(const std::string &path) {
  std::vector<unsigned char> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  fclose(f);
  return bytes;
}

inline bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Runs the enclosed code with another working folder.
struct InFolder {
  char old[4096];
  explicit InFolder(const std::string &dir) {
    if (!getcwd(old, sizeof old)) old[0] = '\0';
    if (chdir(dir.c_str()) != 0) perror("chdir");
  }
  ~InFolder() {
    if (old[0] && chdir(old) != 0) perror("chdir");
  }
};

// Files may not grow past `bytes` while this lives: writes beyond fail with
// EFBIG, as they would on a full disk (also for root, unlike permissions).
struct FileSizeLimit {
  struct rlimit saved;
  void (*saved_handler)(int);
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    saved_handler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {bytes, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, saved_handler);
  }
};

// No new file descriptor can be had while this lives (EMFILE), so no file can
// be opened or created, also for root.
struct NoFreeDescriptors {
  struct rlimit saved;
  NoFreeDescriptors() {
    getrlimit(RLIMIT_NOFILE, &saved);
    struct rlimit none = {0, saved.rlim_max};
    setrlimit(RLIMIT_NOFILE, &none);
  }
  ~NoFreeDescriptors() { setrlimit(RLIMIT_NOFILE, &saved); }
};

// The names in a folder, sorted, hidden ones included ("." and ".." not).
inline std::vector<std::string> folder_names(const std::string &dir) {
  std::vector<std::string> names;
  if (DIR *d = opendir(dir.c_str())) {
    while (const struct dirent *e = readdir(d)) {
      const std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}
