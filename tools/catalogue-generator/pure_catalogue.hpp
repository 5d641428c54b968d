// The catalogue of the pure-Python build (src/pure/tessivar), which reads it
// at import without parsing: the SVG texts stay in the file, mapped, and
// every table is an array that memoryview reads as it is.
//
// It is a section file (section_file.hpp) of kind kPureCatalogueKind, with
// the sections listed below. Icons are numbered by catalogue position.
// The SVG texts come last, so that a reader can read the tables and map the
// texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue_layout.hpp"

namespace catalogue_generator {

inline constexpr std::string_view kPureCatalogueKind = "TVCA";
inline constexpr std::uint32_t kPureCatalogueFormat = 2;

// The sections, by name, with what each holds, in the order of the file:
//   slugs       text: every slug, in catalogue order
//   slug_starts u32 per icon, and one more: where its slug starts in slugs; the last is slugs' length + 1
//   svg_starts  u32 per icon, and one more: where its SVG text starts in svg; the last is svg's length
//   versions    text: the distinct versions, in byte order
//   version_of  u16 per icon: its version's number in versions
//   authors     text: the distinct authors, in byte order
//   author_of   u16 per icon: its author's number in authors
//   deprecated  u16: positions of the deprecated icons, ascending
//   messages    text: the deprecation message of each icon of deprecated
//   svg         bytes: every icon's SVG text (ASCII), back to back

// The file for `catalogue`, opened by `stamp_text`. Reads every entry back
// and compares it with its source; throws std::runtime_error if a number
// does not fit its field or a check fails.
std::string build_pure_catalogue(const Catalogue& catalogue, const std::string& stamp_text);

}  // namespace catalogue_generator
