// A slot of the slug index. The generator fills the index with encode() and
// the lookup reads it with the accessors below, so this is the one place the
// layout is spelt:
//
//   bits 31..16  the slug's tag, the top 16 bits of its hash
//   bits 15..8   the partition that holds the slug
//   bits  7..0   the slug's index within that partition
//
// An empty slot holds kEmpty.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tessivar::finder::slug_slot {

inline constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

// Partitions and indexes must fit their byte, and no slot may read as
// kEmpty, so the last partition number is never used.
inline constexpr std::size_t kMaxPartitions = 0xFF;
inline constexpr std::size_t kMaxPartitionSize = 0x100;

constexpr std::uint32_t tag_of_hash(std::uint64_t hash) noexcept { return static_cast<std::uint32_t>(hash >> 48); }

constexpr std::uint32_t encode(std::uint64_t hash, std::size_t partition, std::size_t index) noexcept {
  return tag_of_hash(hash) << 16 | static_cast<std::uint32_t>(partition) << 8 | static_cast<std::uint32_t>(index);
}

constexpr std::uint32_t tag(std::uint32_t slot) noexcept { return slot >> 16; }
constexpr unsigned partition(std::uint32_t slot) noexcept { return slot >> 8 & 0xFFu; }
constexpr unsigned index(std::uint32_t slot) noexcept { return slot & 0xFFu; }

}  // namespace tessivar::finder::slug_slot
