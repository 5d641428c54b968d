// Reading slug text a machine word at a time: the hash that places slugs in
// the slug index, and the byte comparison that confirms a match.
//
// The catalogue generator lays out the index with slug_hash() and the lookup
// probes it with the same function, so it is defined once, here. Both read
// the text a word at a time and never outside it: the last word overlaps the
// one before it instead of running past the end.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tessivar::finder {

namespace slug_hash_detail {

template <typename Word>
inline Word load_little_endian(const char* bytes) noexcept {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    if constexpr (sizeof word == 8) return __builtin_bswap64(word);
    else return __builtin_bswap32(word);
  }
  return word;
}

inline std::uint64_t mix(std::uint64_t state, std::uint64_t word) noexcept {
  const unsigned __int128 product = static_cast<unsigned __int128>(state ^ word) * 0x9E3779B97F4A7C15u;
  return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

}  // namespace slug_hash_detail

inline std::uint64_t slug_hash(std::string_view text, std::uint64_t seed) noexcept {
  using slug_hash_detail::load_little_endian;
  using slug_hash_detail::mix;
  const char* bytes = text.data();
  const std::size_t size = text.size();
  const std::uint64_t state = seed ^ size;
  if (size >= 8) {
    std::uint64_t hash = state;
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      hash = mix(hash, load_little_endian<std::uint64_t>(bytes + at));
    }
    return mix(hash, load_little_endian<std::uint64_t>(bytes + size - 8));
  }
  if (size >= 4) {
    return mix(state, load_little_endian<std::uint32_t>(bytes) |
                          std::uint64_t{load_little_endian<std::uint32_t>(bytes + size - 4)} << 32);
  }
  if (size > 0) {
    const auto byte = [bytes](std::size_t at) { return std::uint64_t{static_cast<unsigned char>(bytes[at])}; };
    return mix(state, byte(0) | byte(size / 2) << 8 | byte(size - 1) << 16);
  }
  return mix(state, 0);
}

// Whether the `size` bytes at `a` and `b` are the same. For the short texts
// of slugs this is a few word compares, without a call to memcmp.
inline bool same_bytes(const char* a, const char* b, std::size_t size) noexcept {
  using slug_hash_detail::load_little_endian;
  if (size >= 8) {
    for (std::size_t at = 0; at + 8 < size; at += 8) {
      if (load_little_endian<std::uint64_t>(a + at) != load_little_endian<std::uint64_t>(b + at)) return false;
    }
    return load_little_endian<std::uint64_t>(a + size - 8) == load_little_endian<std::uint64_t>(b + size - 8);
  }
  if (size >= 4) {
    return load_little_endian<std::uint32_t>(a) == load_little_endian<std::uint32_t>(b) &&
           load_little_endian<std::uint32_t>(a + size - 4) == load_little_endian<std::uint32_t>(b + size - 4);
  }
  for (std::size_t at = 0; at < size; ++at) {
    if (a[at] != b[at]) return false;
  }
  return true;
}

}  // namespace tessivar::finder
