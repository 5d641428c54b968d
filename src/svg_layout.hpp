// The fixed text around each icon's slug and path data in its SVG document.
//
// The catalogue generator builds every SVG text from these pieces, and the
// module finds each slug inside its SVG text at kSlugOffset, so both sides
// must agree on them: this header is the one place they are spelt.
#pragma once

#include <cstddef>
#include <string_view>

namespace tessivar::svg_layout {

inline constexpr std::string_view kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"qev-";
inline constexpr std::string_view kAfterSlug = "\" viewBox=\"0 0 24 24\"><path d=\"";
inline constexpr std::string_view kTail = "\"/></svg>";

// Where the slug starts inside an SVG text.
inline constexpr std::size_t kSlugOffset = kHead.size();

// Bytes of an SVG text that are neither slug nor path data.
inline constexpr std::size_t kFixedBytes = kHead.size() + kAfterSlug.size() + kTail.size();
static_assert(kFixedBytes == 88);

}  // namespace tessivar::svg_layout
