// The search index that tessivar_kit reads at its first search: the
// catalogue's slugs, authors, bases, aliases and categories, and the words
// of all of them with the icons each word belongs to, packed into typed
// arrays that load without parsing.
//
// Layout (all integers little-endian):
//   - the stamp, as text lines starting with "# ", then one NUL byte and NUL
//     padding to a multiple of 4 bytes;
//   - u32 format (kSearchIndexFormat), u32 section count, then for each
//     section its u32 offset from the start of the file (a multiple of 4)
//     and its u32 length in bytes;
//   - the sections, in the order of SearchSection.
//
// Icons are numbered by rank: icons that are nobody's variant first, then
// shorter slugs first, then by slug. Every list of icons holds ranks in
// ascending order, so the best match comes first. A list of lists is a u32
// array of starts (one more than there are lists) and one array of entries.
// Text sections hold their entries separated by "\n".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue_layout.hpp"
#include "search_terms.hpp"

namespace catalogue_generator {

inline constexpr std::uint32_t kSearchIndexFormat = 1;

enum class SearchSection : std::uint32_t {
  kSlugs,               // text: every slug, by rank
  kAuthors,             // text: the distinct authors, in byte order
  kAuthorOf,            // u16 per rank: its author
  kDeprecated,          // u16: ranks of the deprecated icons
  kBaseOf,              // u16 per rank: the rank of its base icon (its own if it is nobody's variant)
  kNaturalOrder,        // u16: all ranks, each icon followed by its variants (depth first, by slug)
  kVariantCount,        // u16 per rank: how many icons follow it in kNaturalOrder as its variants
  kAliases,             // text: the distinct aliases, in byte order
  kAliasIconStarts,     // u32: for each alias, where its icons start in kAliasIcons
  kAliasIcons,          // u16: ranks
  kIconAliasStarts,     // u32: for each rank, where its aliases start in kIconAliases
  kIconAliases,         // u16: alias numbers, in the input's order
  kCategories,          // text: the distinct categories, in byte order
  kCategoryIconStarts,  // u32: for each category, where its icons start in kCategoryIcons
  kCategoryIcons,       // u16: ranks
  kIconCategoryStarts,  // u32: for each rank, where its categories start in kIconCategories
  kIconCategories,      // u16: category numbers, in the input's order
  kWords,               // text: every word of a slug, alias or category (lower case), in byte order
  kSlugWordStarts,      // u32: for each word, where the icons with it in their slug start in kSlugWordIcons
  kSlugWordIcons,       // u16: ranks
  kAliasWordStarts,     // u32: likewise for words of aliases
  kAliasWordIcons,      // u16: ranks
  kCategoryWordStarts,  // u32: likewise for words of category names
  kCategoryWordIcons,   // u16: ranks
  kTypoKeys,            // u32: CRC-32 of each word's deletion variants (see below), ascending
  kTypoWords,           // u16: the word number of each key
  kCount
};

// A word of n letters is within one typo (n < 8) or two (n >= 8) of the
// query words that may match it with typos (see the kit), and for those it
// is enough to key it by what remains after deleting up to 0 (n = 3), 1
// (n = 4 to 7) or 2 (n >= 8) of its letters; shorter words are not keyed.
std::size_t typo_deletions(std::size_t letters);

struct SearchIndex {
  std::string bytes;
  std::size_t words = 0;
  std::size_t aliases = 0;
  std::size_t categories = 0;
  std::size_t typo_keys = 0;
};

// Builds the index of `catalogue` with `terms` (at catalogue positions),
// opened by `stamp_text`, then reads every entry back and compares it with
// its source. Throws std::runtime_error if a number does not fit its field
// or a check fails.
SearchIndex build_search_index(const Catalogue& catalogue, const std::vector<IconTerms>& terms,
                               const std::string& stamp_text);

}  // namespace catalogue_generator
