// Reading and checking the project's own search vocabulary
// (vocabulary.tsv): words developers type that the release's aliases lack,
// each meaning icons, other words, or both.
//
//   word<TAB>icons<TAB>means<TAB>reason
//
// `word` is shaped like an alias, one letter or more ("x", "kebab",
// "magnifying-glass"); `icons` lists the icons it means, the one meant
// first; `means` lists words of the catalogue that a one-word `word` also
// stands for ("delete" means "remove"); `reason` says why the entry is
// there, for its readers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_reader.hpp"
#include "search_terms.hpp"

namespace catalogue_generator {

inline constexpr std::string_view kVocabularyHeader = "word\ticons\tmeans\treason";

struct VocabularyEntry {
  std::string word;
  std::vector<std::size_t> icons;  // catalogue positions, in the file's order
  std::vector<std::string> means;  // in the file's order
  std::size_t line = 0;
};

// Parses the whole file and checks each line against `icons` and their
// (corrected) `terms`, both in catalogue order:
// a well-formed word given once in the file, icons that exist, meant words
// that the catalogue has, nothing twice on a line, and something meant.
// Throws InputError for the first violation.
std::vector<VocabularyEntry> read_vocabulary(std::string_view text, const std::vector<SourceIcon>& icons,
                                             const std::vector<IconTerms>& terms);

}  // namespace catalogue_generator
