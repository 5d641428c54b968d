// The catalogue: every icon's record, in catalogue order.
#pragma once

#include <cstddef>

#include "icon.hpp"

namespace tessivar::catalogue {

// Icons per partition: partition p holds the catalogue positions from
// kPartitionSize * p on, and the last partition holds the rest. The build
// (CMakeLists.txt) and the tests read the number from this line.
inline constexpr std::size_t kPartitionSize = 200;

// Defined by the generated catalogue sources.
extern const Icon kIcons[];

inline const Icon& icon_at(std::size_t position) noexcept { return kIcons[position]; }

}  // namespace tessivar::catalogue
