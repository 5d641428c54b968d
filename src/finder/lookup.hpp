// Finding an icon by its exact slug.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "icon.hpp"

namespace tessivar::finder {

// Looks up the icon whose slug equals `text` byte for byte. For a deprecated
// icon the deprecation notice is printed through the interpreter's exception
// printer before the record is returned. Never fails and never leaves a
// Python exception set; the calling thread must hold the interpreter.
std::optional<Icon> get_icon(SlugText text) noexcept;

// The deprecation message of one deprecated icon of a partition.
struct DeprecationMessage {
  std::uint16_t offset;  // into the partition's message text
  std::uint8_t length;
  std::uint8_t index;    // the icon's index within the partition
};

// A partition's lookup table: which catalogue positions it holds, and the
// deprecation messages of its deprecated icons, stored whole.
struct LookupTable {
  std::uint16_t first;  // catalogue position of the partition's first icon
  std::uint16_t count;
  const char* messages;
  std::span<const DeprecationMessage> deprecated;  // ordered by index
};

// The record of the partition's icon at `index` if its slug equals `text`,
// after printing its deprecation notice if it is deprecated.
std::optional<Icon> find_in_partition(const LookupTable& table, SlugText text,
                                      unsigned index) noexcept;

}  // namespace tessivar::finder
