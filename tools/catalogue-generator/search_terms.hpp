// Reading and checking the words people search the release with
// (search-terms.tsv): each icon's base icon, aliases and categories.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_reader.hpp"

namespace catalogue_generator {

inline constexpr std::string_view kSearchTermsHeader = "slug\tbase\taliases\tcategories";

struct IconTerms {
  std::size_t base = 0;                 // catalogue position of its base icon; its own if it is nobody's variant
  std::vector<std::string> aliases;     // slug-shaped, in the file's order
  std::vector<std::string> general;     // those of `aliases` too general to name the icon
  std::vector<std::string> categories;  // in the file's order
  std::size_t line = 0;                 // where it stands in the input
};

// The lower-case words of a text: its runs of ASCII letters and digits.
std::vector<std::string> words_of(std::string_view text);

// Parses the whole file and checks it against `icons` (in catalogue order):
// exactly one line for each icon, bases that are icons and lead to an icon
// that is nobody's variant, well-formed aliases and categories, none twice
// on a line. Returns the terms of each icon at its catalogue position.
// Throws InputError for the first violation.
std::vector<IconTerms> read_search_terms(std::string_view text, const std::vector<SourceIcon>& icons);

}  // namespace catalogue_generator
