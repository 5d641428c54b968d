// The icon record: one icon of the catalogue, as static data.
//
// A record holds no pointers. Its texts live in the catalogue's static pools
// and the record holds their offsets and lengths, so the generated tables of
// records need no load-time relocation and a record stays small inside every
// Python object that carries one. Copying a record copies these numbers,
// never the text. A record of zeros reads as empty texts (label 0 is the
// empty text), which is what an Icon made by Python code itself holds.
#pragma once

#include <cstdint>
#include <string_view>

#include "svg_layout.hpp"

namespace tessivar {

// A short text stored once in the label pool and shared by every record that
// carries it (versions and authors repeat across the catalogue).
struct Label {
  std::uint16_t offset;
  std::uint8_t length;
};

namespace catalogue {
// Defined by the generated catalogue sources.
extern const char kSvgPool[];
extern const char kLabelPool[];
extern const Label kLabels[];
}  // namespace catalogue

struct Icon {
  std::uint32_t svg_offset;  // into catalogue::kSvgPool
  std::uint16_t svg_length;
  std::uint8_t slug_length;      // the slug is a view into the svg text
  std::uint8_t deprecated_flag;  // 0 or 1
  std::uint16_t version_label;   // into catalogue::kLabels
  std::uint16_t author_label;    // into catalogue::kLabels

  std::string_view svg() const noexcept { return {catalogue::kSvgPool + svg_offset, svg_length}; }
  std::string_view slug() const noexcept {
    return {catalogue::kSvgPool + svg_offset + svg_layout::kSlugOffset, slug_length};
  }
  std::string_view version() const noexcept { return label(version_label); }
  bool deprecated() const noexcept { return deprecated_flag != 0; }
  std::string_view author() const noexcept { return label(author_label); }

 private:
  static std::string_view label(std::uint16_t index) noexcept {
    const Label& entry = catalogue::kLabels[index];
    return {catalogue::kLabelPool + entry.offset, entry.length};
  }
};

static_assert(sizeof(Icon) == 12, "records are packed into every Icon object");

// The UTF-8 bytes of a slug to look up, borrowed for the duration of a call.
using SlugText = std::string_view;

}  // namespace tessivar
