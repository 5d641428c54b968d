// Finding an icon by its exact slug.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "catalogue.hpp"
#include "finder/slug_hash.hpp"
#include "icon.hpp"

namespace tessivar::finder {

// The catalogue's record of the icon whose slug equals `text` byte for byte,
// or null. For a deprecated icon the deprecation notice is printed through
// the interpreter's exception printer before the record is returned. Never
// fails and never leaves a Python exception set; the calling thread must
// hold the interpreter. Not noexcept: the notice runs Python code, and a
// thread the interpreter ends there unwinds through here (boundary.hpp).
const Icon* find_icon(SlugText text);

// As find_icon(), giving a copy of the record. Inline, so that the copy goes
// straight to where the caller keeps it.
inline std::optional<Icon> get_icon(SlugText text) {
  if (const Icon* icon = find_icon(text)) return *icon;
  return std::nullopt;
}

// The deprecation message of one deprecated icon of a partition.
struct DeprecationMessage {
  std::uint16_t offset;  // into the partition's message text
  std::uint8_t length;
  std::uint8_t index;  // the icon's index within the partition
};

// The deprecation messages of a partition's deprecated icons, each stored
// whole, back to back in `text`.
struct DeprecationMessages {
  const char* text;
  std::span<const DeprecationMessage> entries;  // ordered by index
};

// Prints the deprecation notice of the partition's icon at `index`.
void emit_deprecation_notice(const DeprecationMessages& messages, unsigned index);

// Prints the deprecation notice of a partition's icon, given its index.
using NoticePrinter = void (*)(unsigned index);

// The record of the icon at `index` in the partition that starts at catalogue
// position `first`, if its slug equals `text`; otherwise null. The slug index
// only names places that hold an icon. A deprecated icon's notice is printed
// before it is returned. Inline, so that each partition's find_part_N
// compiles it with its own position; the notice, rarely needed, stays out of
// line.
inline const Icon* find_in_partition(std::size_t first, SlugText text, unsigned index, NoticePrinter print_notice) {
  const Icon& icon = catalogue::icon_at(first + index);
  if (icon.slug_length != text.size() || !same_bytes(icon.slug().data(), text.data(), text.size())) {
    return nullptr;
  }
  if (icon.deprecated() && print_notice != nullptr) [[unlikely]] {
    print_notice(index);
  }
  return &icon;
}

}  // namespace tessivar::finder
