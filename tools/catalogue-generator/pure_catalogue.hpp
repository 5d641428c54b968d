// The catalogue of the pure-Python build (src/pure/tessivar), which reads it
// at import without parsing: the SVG texts stay in the file, mapped, and
// every table is an array that memoryview reads as it is.
//
// Layout (all integers little-endian):
//   - the stamp, as text lines starting with "# ", then one NUL byte and NUL
//     padding to a multiple of 4 bytes;
//   - u32 format (kPureCatalogueFormat), u32 section count, then for each
//     section its u32 offset from the start of the file (a multiple of 4) and
//     its u32 length in bytes;
//   - the sections, in the order of PureSection.
//
// Icons are numbered by catalogue position. Text sections hold their
// entries separated by "\n". The SVG texts come last, so that a reader can
// read the tables and map the texts.
#pragma once

#include <cstdint>
#include <string>

#include "catalogue_layout.hpp"

namespace catalogue_generator {

inline constexpr std::uint32_t kPureCatalogueFormat = 1;

enum class PureSection : std::uint32_t {
  kSlugs,       // text: every slug, in catalogue order
  kSlugStarts,  // u32 per icon, and one more: where its slug starts in kSlugs; the last is kSlugs' length + 1
  kSvgStarts,   // u32 per icon, and one more: where its SVG text starts in kSvg; the last is kSvg's length
  kVersions,    // text: the distinct versions, in byte order
  kVersionOf,   // u16 per icon: its version's number in kVersions
  kAuthors,     // text: the distinct authors, in byte order
  kAuthorOf,    // u16 per icon: its author's number in kAuthors
  kDeprecated,  // u16: positions of the deprecated icons, ascending
  kMessages,    // text: the deprecation message of each icon of kDeprecated
  kSvg,         // ASCII: every icon's SVG text, back to back
  kCount
};

// The file for `catalogue`, opened by `stamp_text`. Reads every entry back
// and compares it with its source; throws std::runtime_error if a number
// does not fit its field or a check fails.
std::string build_pure_catalogue(const Catalogue& catalogue, const std::string& stamp_text);

}  // namespace catalogue_generator
