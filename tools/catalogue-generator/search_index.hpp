// The search index that tessivar_kit reads at its first search: the
// catalogue's slugs, authors, bases, aliases and categories, the project's
// vocabulary, and the words of all of them with the icons each word belongs
// to, packed into typed arrays that load without parsing.
//
// It is a section file (section_file.hpp) of kind kSearchIndexKind, whose
// sections are those of SearchSection, named by kSearchSectionNames.
//
// Icons are numbered by rank. An icon and its style twins (see
// style_twin_of) form a group, the plain icon first; groups headed by an
// icon that is nobody's variant come first, then shorter slugs, then by
// slug, and within a group shorter slugs come first. Every list of icons
// holds ranks in ascending order, so the best match comes first, except
// where a section says otherwise. A list of lists is a u32 array of starts
// (one more than there are lists) and one array of entries. Text sections
// hold their entries separated by "\n".
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_layout.hpp"
#include "search_terms.hpp"
#include "search_vocabulary.hpp"

namespace catalogue_generator {

inline constexpr std::string_view kSearchIndexKind = "TVSI";
inline constexpr std::uint32_t kSearchIndexFormat = 3;

// The kit corrects a query word that matches nothing when it has at least
// kShortestTypoWord letters: with one typo, or two from kTwoTyposFrom
// letters on. The index carries both, so the kit and the gallery take them
// from here.
inline constexpr std::size_t kShortestTypoWord = 4;
inline constexpr std::size_t kTwoTyposFrom = 8;
// A query word that matches nothing is split into two words of the index
// where neither half is shorter than this ("signin": "sign in"); a real word
// never is ("lesson" is not "less on").
inline constexpr std::size_t kShortestHalf = 2;

enum class SearchSection : std::uint32_t {
  kNames,                 // text: the name of each section, in this order (the section file's own)
  kParameters,            // text: "name value" lines: the typo thresholds above, the longest word's length and
                          //   the style suffixes' words
  kSlugs,                 // text: every slug, by rank
  kAuthors,               // text: the distinct authors, in byte order
  kAuthorOf,              // u16 per rank: its author
  kDeprecated,            // u16: ranks of the deprecated icons
  kBaseOf,                // u16 per rank: the rank of its base icon (its own if it is nobody's variant)
  kNaturalOrder,          // u16: all ranks, each icon followed by its variants (depth first, by slug)
  kVariantCount,          // u16 per rank: how many icons follow it in kNaturalOrder as its variants
  kTwinCount,             // u16 per rank: how many style twins follow the plain icon of a group in rank order
  kAliases,               // text: the distinct aliases, in byte order
  kAliasIconStarts,       // u32: for each alias, where its icons start in kAliasIcons
  kAliasIcons,            // u16: ranks of the icons the alias names (not those it is too general for)
  kIconAliasStarts,       // u32: for each rank, where its aliases start in kIconAliases
  kIconAliases,           // u16: alias numbers, in the input's order
  kCategories,            // text: the distinct categories, in byte order
  kCategoryIconStarts,    // u32: for each category, where its icons start in kCategoryIcons
  kCategoryIcons,         // u16: ranks
  kIconCategoryStarts,    // u32: for each rank, where its categories start in kIconCategories
  kIconCategories,        // u16: category numbers, in the input's order
  kVocabulary,            // text: the vocabulary's words, in byte order
  kVocabularyIconStarts,  // u32: for each vocabulary word, where its icons start in kVocabularyIcons
  kVocabularyIcons,       // u16: ranks, in the vocabulary's order (the icon meant first)
  kMeaningStarts,         // u32: for each vocabulary word, where the words it means start in kMeanings
  kMeanings,              // u16: word numbers (of kWords)
  kWords,                 // text: every word of a slug, alias, category or the vocabulary (lower case), in byte order
  kSlugWordStarts,        // u32: for each word, where the icons with it in their slug start in kSlugWordIcons
  kSlugWordIcons,         // u16: ranks
  kAliasWordStarts,       // u32: likewise for words of aliases and of the vocabulary's words for the icon
  kAliasWordIcons,        // u16: ranks
  kCategoryWordStarts,    // u32: likewise for words of category names
  kCategoryWordIcons,     // u16: ranks
  kFirstWordStarts,       // u32: likewise for the first word of slugs
  kFirstWordIcons,        // u16: ranks
  kStems,                 // text: each word's Snowball English stem (english_stem.hpp), in the order of kWords
  kStemOrder,             // u16: every word number, ordered by its stem (then by number), to look stems up
  kRealWords,             // text: the common English words (see below) that a query word may be without
                          //   being a typo, in byte order
  kTypoKeys,              // u32: CRC-32 of each word's deletion variants (see below), ascending
  kTypoWords,             // u16: the word number of each key
  kCount
};

inline constexpr std::array<std::string_view, static_cast<std::size_t>(SearchSection::kCount)> kSearchSectionNames = {
    "names",
    "parameters",
    "slugs",
    "authors",
    "author_of",
    "deprecated",
    "base_of",
    "natural_order",
    "variant_count",
    "twin_count",
    "aliases",
    "alias_icon_starts",
    "alias_icons",
    "icon_alias_starts",
    "icon_aliases",
    "categories",
    "category_icon_starts",
    "category_icons",
    "icon_category_starts",
    "icon_categories",
    "vocabulary",
    "vocabulary_icon_starts",
    "vocabulary_icons",
    "meaning_starts",
    "meanings",
    "words",
    "slug_word_starts",
    "slug_word_icons",
    "alias_word_starts",
    "alias_word_icons",
    "category_word_starts",
    "category_word_icons",
    "first_word_starts",
    "first_word_icons",
    "stems",
    "stem_order",
    "real_words",
    "typo_keys",
    "typo_words",
};

// A word of n letters is within one typo (n < kTwoTyposFrom) or two of the
// query words that may match it with typos, and for those it is enough to
// key it by what remains after deleting up to 0 (n = kShortestTypoWord - 1),
// 1 or 2 of its letters; shorter words are not keyed.
std::size_t typo_deletions(std::size_t letters);

struct SearchIndex {
  std::string bytes;
  std::size_t words = 0;
  std::size_t aliases = 0;
  std::size_t categories = 0;
  std::size_t vocabulary = 0;
  std::size_t typo_keys = 0;
  std::size_t real_words = 0;
};

// The words of a word list (one a line, "#" lines are comments) that the kit
// takes as real words rather than typos: those of kShortestTypoWord or more
// lower-case ASCII letters. Throws InputError for any other line.
std::vector<std::string> read_english_words(std::string_view text);

// Builds the index of `catalogue` with `terms` (at catalogue positions) and
// `vocabulary`, opened by `stamp_text`, then reads every entry back and
// compares it with its source. Of `english_words` it keeps those that the
// typo step could take for a typo of an index word, or the split step for
// two: those that start no word of the index and share a deletion variant
// with one, or are two of its words run together. Throws
// std::runtime_error if a number does not fit its field or a check fails.
SearchIndex build_search_index(const Catalogue& catalogue, const std::vector<IconTerms>& terms,
                               const std::vector<VocabularyEntry>& vocabulary,
                               const std::vector<std::string>& english_words, const std::string& stamp_text);

}  // namespace catalogue_generator
