// dat-list and dat-edit: a data file read object by object as raw bytes
// (properties, type, stored chunk) and written back as an uncompressed file.
// Nothing is decoded, so an edited file differs from the original only where
// the edit says: fewer objects, two objects swapped, one object's bytes
// replaced, or an object appended. The end-to-end tests make damaged data files with it.
#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e_tool.h"

namespace {

// Loads a whole data file into a vector of raw objects, then either lists it or edits it and
// writes it out again. Both commands begin with read_raw; dat-edit applies its operations in
// argument order to the one vector, so a later index or name refers to what earlier operations
// left. write_raw runs only after the last operation has succeeded, so a bad operation leaves the
// output path untouched.
struct Property {
  int32_t type;
  std::string bytes;
};

struct RawObject {
  std::vector<Property> props;
  int32_t type = 0;
  int32_t stored = 0;    // bytes in the file
  int32_t expanded = 0;  // negative when the chunk is compressed on its own
  std::string bytes;
};

// Takes the top byte first, so the id 0x44415441 prints as "DATA".
std::string fourcc(int32_t id) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((id >> shift) & 0xff);
  return s;
}

std::string name_of(const RawObject &o) {
  for (const Property &p : o.props)
    if (p.type == DAT_NAME) return p.bytes;
  return "";
}

// The length comes from the file, so it is bounded (0 to 268435456 bytes) before the string is
// resized to it; a short read fails too.
bool read_bytes(PACKFILE *f, int32_t n, std::string &out) {
  if (n < 0 || n > (256 << 20)) return false;
  out.resize(n);
  return n == 0 || pack_fread(&out[0], n, f) == n;
}

// A datafile's big-endian long, which the format keeps to 32 bits.
int32_t get_l(PACKFILE *f) { return static_cast<int32_t>(pack_mgetl(f)); }

bool read_raw(const char *path, std::vector<RawObject> &objects) {
  PACKFILE *f = pack_fopen(path, F_READ_PACKED);
  if (!f) {
    fprintf(stderr, "cannot open %s as a packfile\n", path);
    return false;
  }
  bool ok = get_l(f) == DAT_MAGIC;
  const int32_t count = ok ? get_l(f) : 0;
  for (int32_t i = 0; ok && i < count; i++) {
    RawObject o;
    int32_t type = get_l(f);
    // Properties come before their object, each led by the DAT_PROPERTY marker; the first value
    // that isn't the marker is the object's own type.
    while (ok && type == DAT_PROPERTY) {
      Property p;
      p.type = get_l(f);
      ok = read_bytes(f, get_l(f), p.bytes);
      o.props.push_back(p);
      type = get_l(f);
    }
    o.type = type;
    o.stored = get_l(f);
    o.expanded = get_l(f);
    // Only the stored size says how many bytes follow. The expanded size is carried along unread,
    // so a compressed chunk passes through as it is.
    ok = ok && read_bytes(f, o.stored, o.bytes);
    objects.push_back(o);
  }
  pack_fclose(f);
  if (!ok) fprintf(stderr, "%s is not a data file this tool can read\n", path);
  return ok;
}

bool write_raw(const char *path, const std::vector<RawObject> &objects) {
  PACKFILE *f = pack_fopen(path, F_WRITE_NOPACK);
  if (!f) return false;
  pack_mputl(DAT_MAGIC, f);
  pack_mputl(static_cast<int32_t>(objects.size()), f);
  for (const RawObject &o : objects) {
    for (const Property &p : o.props) {
      pack_mputl(DAT_PROPERTY, f);
      pack_mputl(p.type, f);
      pack_mputl(static_cast<int32_t>(p.bytes.size()), f);
      pack_fwrite(p.bytes.data(), p.bytes.size(), f);
    }
    pack_mputl(o.type, f);
    pack_mputl(o.stored, f);
    pack_mputl(o.expanded, f);
    pack_fwrite(o.bytes.data(), o.bytes.size(), f);
  }
  return pack_fclose(f) == 0;
}

// The whole argument must be a number below the current object count: after "keep 2" only 0 and 1
// are accepted, and "1x" is refused.
bool index_arg(const char *s, const std::vector<RawObject> &objects, size_t &out) {
  char *end;
  long v = strtol(s, &end, 10);
  if (*end || v < 0 || static_cast<size_t>(v) >= objects.size()) {
    fprintf(stderr, "no object %s (the file holds %zu)\n", s, objects.size());
    return false;
  }
  out = static_cast<size_t>(v);
  return true;
}

// An empty file succeeds with an empty string, which makes a chunk of zero bytes.
bool read_file(const char *path, std::string &out) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  char buf[4096];
  size_t n;
  out.clear();
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  fclose(f);
  return true;
}

}  // namespace

int cmd_dat_list(int argc, char **argv) {
  if (argc != 1) return 2;
  std::vector<RawObject> objects;
  if (!read_raw(argv[0], objects)) return 1;
  // The index printed first is the one "swap" takes.
  for (size_t i = 0; i < objects.size(); i++)
    printf("%zu %s %d %s\n", i, fourcc(objects[i].type).c_str(), objects[i].stored,
           name_of(objects[i]).c_str());
  return 0;
}

int cmd_dat_edit(int argc, char **argv) {
  if (argc < 3) return 2;
  std::vector<RawObject> objects;
  if (!read_raw(argv[0], objects)) return 1;
  // Each branch moves past its own operands: for "keep 3 swap 0 1", a goes 2, 4, 7. An operation
  // short of operands matches no branch and ends in the last one with status 2.
  for (int a = 2; a < argc;) {
    const std::string op = argv[a];
    if (op == "keep" && a + 1 < argc) {
      const long n = strtol(argv[a + 1], nullptr, 10);
      // Keeping the full count is allowed and changes nothing; 0 leaves a file with no objects.
      if (n < 0 || static_cast<size_t>(n) > objects.size()) return 1;
      objects.resize(static_cast<size_t>(n));
      a += 2;
    } else if (op == "swap" && a + 2 < argc) {
      size_t i, j;
      if (!index_arg(argv[a + 1], objects, i) || !index_arg(argv[a + 2], objects, j)) return 1;
      std::swap(objects[i], objects[j]);
      a += 3;
    } else if (op == "replace" && a + 2 < argc) {
      RawObject *target = nullptr;
      // The search runs to the end, so when objects share a name the last one is replaced.
      for (RawObject &o : objects)
        if (name_of(o) == argv[a + 1]) target = &o;
      std::string bytes;
      if (!target || !read_file(argv[a + 2], bytes)) {
        fprintf(stderr, "replace: no object %s or no file %s\n", argv[a + 1], argv[a + 2]);
        return 1;
      }
      target->bytes = bytes;
      // Equal, positive sizes mark the new chunk as uncompressed, whatever the old one was; type
      // and properties stay.
      target->stored = target->expanded = static_cast<int32_t>(bytes.size());
      a += 3;
    } else if (op == "append" && a + 2 < argc && strlen(argv[a + 1]) == 4) {
      // A new last object of the given four-letter type, its chunk the file's bytes.
      RawObject o;
      const char *t = argv[a + 1];
      // First letter in the top byte, the order fourcc prints; the length test above guarantees
      // all four letters exist.
      o.type = DAT_ID(t[0], t[1], t[2], t[3]);
      if (!read_file(argv[a + 2], o.bytes)) {
        fprintf(stderr, "append: no file %s\n", argv[a + 2]);
        return 1;
      }
      o.stored = o.expanded = static_cast<int32_t>(o.bytes.size());
      // It has no properties, so dat-list shows it with an empty name.
      objects.push_back(o);
      a += 3;
    } else {
      fprintf(stderr, "dat-edit: bad operation %s\n", argv[a]);
      return 2;
    }
  }
  if (!write_raw(argv[1], objects)) {
    fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
