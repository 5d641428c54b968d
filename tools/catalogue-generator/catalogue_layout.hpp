// The catalogue as the module stores it: icons in catalogue order, their
// texts packed into pools, records of offsets and lengths, partitions, and
// the slug index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "catalogue_reader.hpp"
#include "finder/lookup.hpp"
#include "icon.hpp"

namespace catalogue_generator {

using tessivar::catalogue::kPartitionSize;

struct Partition {
  std::size_t number = 0;
  std::size_t first = 0;  // catalogue position of its first icon
  std::size_t count = 0;
  std::string names;     // constant names, back to back
  std::string messages;  // deprecation messages, back to back
  std::vector<tessivar::finder::DeprecationMessage> deprecated;
};

// An open-addressing table of every slug, probed linearly from the slot that
// the low bits of its hash pick; slots as finder/slug_slot.hpp encodes them.
struct SlugIndex {
  std::uint64_t seed = 0;
  unsigned slot_bits = 0;
  std::vector<std::uint32_t> slots;
  std::size_t longest_probe = 0;  // most slots past its home any slug sits
  std::size_t total_probes = 0;
};

struct Catalogue {
  std::vector<SourceIcon> icons;  // in catalogue order
  std::string svg_pool;
  std::string label_pool;
  std::vector<tessivar::Label> labels;
  // Label 0 is the empty text; the versions follow, then the authors.
  std::size_t version_count = 0;
  std::size_t author_count = 0;
  std::vector<tessivar::Icon> records;
  std::vector<Partition> partitions;
  SlugIndex slug_index;
  std::size_t shortest_slug = 0;
  std::size_t longest_slug = 0;
  std::size_t deprecated_count = 0;
  std::size_t path_bytes = 0;
};

// The sort key of an icon: its file name.
std::string sort_key(const SourceIcon& icon);

// The SVG document of an icon.
std::string svg_text(const SourceIcon& icon);

std::string deprecation_message(std::string_view slug);

// Sorts, packs and indexes the icons, then reads every packed entry back
// and compares it with its source. Throws std::runtime_error if the
// catalogue does not fit the record's fields or a check fails.
Catalogue lay_out(std::vector<SourceIcon> icons);

}  // namespace catalogue_generator
