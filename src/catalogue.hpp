// The catalogue: every icon's record, in catalogue order.
#pragma once

#include <cstddef>

#include "icon.hpp"

namespace tessivar::catalogue {

// Defined by the generated catalogue sources.
extern const Icon kIcons[];

inline const Icon& icon_at(std::size_t position) noexcept { return kIcons[position]; }

}  // namespace tessivar::catalogue
