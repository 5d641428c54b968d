// Corrections to the release's search terms, made before the index is
// built; search-terms.tsv itself stays as the release gives it.
//
// Two rules apply to every icon:
//   - an outline icon that names itself as its base, while the filled icon
//     of the same name without "-outline" exists, gets the filled icon's base;
//   - a style twin (see style_twin_of) gains each alias of its plain icon
//     that it lacks, with its own style suffix added ("paint" becomes
//     "paint-outline"), as the release names the aliases of most twins.
// Then each line of search-corrections.tsv corrects one fact where no rule
// says what it is:
//
//   slug<TAB>correction<TAB>value<TAB>reason
//
// where `correction` is "base" (the icon's base becomes the icon `value`)
// or "general-alias" (the icon's alias `value` is too general to name it:
// it still matches as words, but a query equal to it does not put the icon
// first; "arrow" for "undo").
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_reader.hpp"
#include "search_terms.hpp"

namespace catalogue_generator {

inline constexpr std::string_view kCorrectionsHeader = "slug\tcorrection\tvalue\treason";

// The suffixes that draw the same thing in another style, so that an icon
// and its twin are one icon to the eye: "heart" and "heart-outline".
inline constexpr std::array<std::string_view, 5> kStyleSuffixes = {"-outline", "-variant", "-thick", "-thin", "-bold"};

// The catalogue position of the plain icon that `slug` is a style twin of
// ("heart" for "heart-outline", "arrow-up-bold" for
// "arrow-up-bold-outline"), if any, and the suffix that makes it a twin.
struct StyleTwin {
  std::size_t plain = 0;
  std::string_view suffix;
};
std::optional<StyleTwin> style_twin_of(std::string_view slug, const std::map<std::string_view, std::size_t>& positions);

struct CorrectionCounts {
  std::size_t outline_bases = 0;      // bases set by the outline rule
  std::size_t listed_bases = 0;       // bases set by search-corrections.tsv
  std::size_t general_aliases = 0;    // aliases marked general by search-corrections.tsv
  std::size_t inherited_aliases = 0;  // aliases gained by style twins
};

// Applies the rules, then the corrections in `text` (the whole
// search-corrections.tsv), to `terms` (at catalogue positions). Each line
// must name an icon, a known correction and a reason, and change something:
// a base must be an icon, differ from the current one and leave every chain
// of bases ending at an icon that is its own base; a general alias must be
// one of the icon's aliases. No fact may be corrected twice. Throws
// InputError for the first violation.
CorrectionCounts correct_search_terms(std::string_view text, const std::vector<SourceIcon>& icons,
                                      std::vector<IconTerms>& terms);

}  // namespace catalogue_generator
