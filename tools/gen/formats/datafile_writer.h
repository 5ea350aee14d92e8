// Writing Allegro data files object by object with the packfile API: the
// object payloads in the format load_datafile reads, each with a DAT_NAME
// property so that `dat -l` lists readable names. Called by assets.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gen.h"
#include "image.h"

struct GenObject {
  int type = 0;               // DAT_BITMAP, DAT_RLE_SPRITE, ...
  std::string name;           // the DAT_NAME property
  std::vector<uint8_t> bytes; // the object's chunk, uncompressed
};

GenObject bitmap_object(const std::string &name, const Image8 &img);
// Colour 0 is the sprite's see-through colour.
GenObject rle_sprite_object(const std::string &name, const Image8 &img);
GenObject font_object(const std::string &name, const GenFont &font);
GenObject palette_object(const std::string &name);
// 16-bit mono; Allegro keeps 16-bit sample data unsigned, little-endian.
GenObject sample_object(const std::string &name, const GenSample &sample);
GenObject data_object(const std::string &name, const std::vector<uint8_t> &bytes);

// Writes the objects in order, uncompressed (so that a named object can be
// read as a stream). Returns false when the file cannot be written.
bool write_datafile(const std::string &path, const std::vector<GenObject> &objects);
