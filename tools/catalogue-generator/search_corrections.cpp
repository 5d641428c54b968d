/*
 * Adjusts the icons' search terms in place, by rule first and then from the list of corrections.
 * The rules give outline icons the base of their filled form and copy aliases from plain icons to
 * their style twins. The listed rows come last, so a row can override a base set by rule or mark
 * an inherited alias as general. Slugs are resolved through one map to catalogue positions, which
 * also index the terms, so icons and terms must run in parallel.
 */
#include "search_corrections.hpp"

#include <algorithm>

namespace catalogue_generator {
namespace {

constexpr std::string_view kOutline = "-outline";
// Limits inherited aliases, suffix included. With a suffix of eight characters an alias of 34 is
// still inherited, while one of 35 is passed over without an error.
constexpr std::size_t kLongestAlias = 42;

// The keys are views of the slugs inside icons, so the map is valid only while that vector and its
// slugs are left unchanged.
std::map<std::string_view, std::size_t> positions_of(const std::vector<SourceIcon>& icons) {
  std::map<std::string_view, std::size_t> positions;
  for (std::size_t position = 0; position < icons.size(); ++position) positions.emplace(icons[position].slug, position);
  return positions;
}

// Whether following bases from `start` reaches an icon that is its own base.
bool reaches_a_root(const std::vector<IconTerms>& terms, std::size_t start) {
  std::size_t at = start;
  for (std::size_t steps = 0; terms[at].base != at; ++steps) {
    // A path without a circle visits each icon at most once, so among three icons a root is at
    // most two steps away. Reaching a third step means that the path repeats.
    if (steps == terms.size()) return false;
    at = terms[at].base;
  }
  return true;
}

}  // namespace

std::optional<StyleTwin> style_twin_of(std::string_view slug,
                                       const std::map<std::string_view, std::size_t>& positions) {
  // Suffixes are tried in the order of kStyleSuffixes, and the first whose remainder is an icon
  // wins. A suffix that matches but leaves no known slug does not end the search.
  for (std::string_view suffix : kStyleSuffixes) {
    if (slug.size() <= suffix.size() || !slug.ends_with(suffix)) continue;
    const auto plain = positions.find(slug.substr(0, slug.size() - suffix.size()));
    if (plain != positions.end()) return StyleTwin{plain->second, suffix};
  }
  return std::nullopt;
}

CorrectionCounts correct_search_terms(std::string_view text, const std::vector<SourceIcon>& icons,
                                      std::vector<IconTerms>& terms) {
  const std::map<std::string_view, std::size_t> positions = positions_of(icons);
  CorrectionCounts counts;

  for (std::size_t position = 0; position < icons.size(); ++position) {
    const std::string_view slug = icons[position].slug;
    // Only an icon that is still its own base is changed; a base that the search terms already
    // gave is kept.
    if (terms[position].base != position || !slug.ends_with(kOutline)) continue;
    const auto filled = positions.find(slug.substr(0, slug.size() - kOutline.size()));
    if (filled == positions.end()) continue;
    // Takes the base of the filled icon, not the filled icon itself: if "bell-ring" has the base
    // "bell", then "bell-ring-outline" gets "bell" too.
    terms[position].base = terms[filled->second].base;
    ++counts.outline_bases;
  }

  // Shorter slugs first, so that a twin of a twin inherits what its plain
  // icon has just inherited.
  std::vector<std::size_t> by_length(icons.size());
  for (std::size_t position = 0; position < icons.size(); ++position) by_length[position] = position;
  std::stable_sort(by_length.begin(), by_length.end(),
                   [&](std::size_t a, std::size_t b) { return icons[a].slug.size() < icons[b].slug.size(); });
  for (std::size_t position : by_length) {
    const std::optional<StyleTwin> twin = style_twin_of(icons[position].slug, positions);
    if (!twin) continue;
    std::vector<std::string>& aliases = terms[position].aliases;
    // The twin's suffix is added to each alias of the plain icon: for a twin matched by "-x", the
    // alias "alarm" is inherited as "alarm-x".
    for (const std::string& alias : std::vector<std::string>(terms[twin->plain].aliases)) {
      const std::string inherited = alias + std::string(twin->suffix);
      // An alias the twin already has is passed over, so the list gains no duplicates and the
      // count covers only what was really added.
      if (inherited.size() > kLongestAlias || std::find(aliases.begin(), aliases.end(), inherited) != aliases.end()) {
        continue;
      }
      aliases.push_back(inherited);
      ++counts.inherited_aliases;
    }
  }

  const auto position_of = [&](std::size_t line, std::string_view slug, const char* what) {
    const auto found = positions.find(slug);
    if (found == positions.end()) {
      throw InputError(line, std::string(what) + " " + quoted(slug) + " is no icon of the catalogue");
    }
    return found->second;
  };
  std::map<std::pair<std::size_t, std::string>, std::size_t> corrected_on;
  // Rows take effect one at a time in file order. A row that throws leaves the earlier ones
  // applied, so the terms should not be used after an error.
  for (const TsvRow& row : read_rows(text, kCorrectionsHeader,
                                     "the four column names slug, correction, value and reason separated by tabs")) {
    const std::string_view slug = row.fields[0], correction = row.fields[1], value = row.fields[2];
    const std::size_t position = position_of(row.line, slug, "slug");
    if (row.fields[3].empty()) throw InputError(row.line, "the correction gives no reason");
    IconTerms& icon = terms[position];
    // A base is one fact of an icon; each alias is one.
    std::string fact(correction);
    // Two base rows for one slug therefore clash even when their values differ, while two
    // general-alias rows clash only when they name the same alias.
    if (correction != "base") fact += ' ' + quoted(value);
    if (auto [first, added] = corrected_on.emplace(std::pair(position, fact), row.line); !added) {
      throw InputError(row.line, "the " + fact + " of " + quoted(slug) + " is corrected twice, first on line " +
                                     std::to_string(first->second));
    }
    if (correction == "base") {
      const std::size_t base = position_of(row.line, value, "base");
      // The comparison is with the base as it stands now, so a row that repeats what the outline
      // rule has already set is refused as well.
      if (icon.base == base) throw InputError(row.line, "the base of " + quoted(slug) + " is already " + quoted(value));
      icon.base = base;
      // The walk reads the bases from terms, so the new one must be stored first. Each row is
      // tested against the bases at that moment: one that closes a circle is refused even if a
      // later row would open it again.
      if (!reaches_a_root(terms, position)) {
        throw InputError(row.line, "the bases of " + quoted(slug) +
                                       " would go round in a circle and never reach an icon that is its own base");
      }
      ++counts.listed_bases;
    } else if (correction == "general-alias") {
      // Aliases inherited above count here, so a row may name one by its full form, suffix
      // included.
      if (std::find(icon.aliases.begin(), icon.aliases.end(), value) == icon.aliases.end()) {
        throw InputError(row.line, quoted(value) + " is no alias of " + quoted(slug));
      }
      // The alias is recorded as general in addition; it also stays in aliases.
      icon.general.emplace_back(value);
      ++counts.general_aliases;
    } else {
      throw InputError(row.line, "correction " + quoted(correction) + " is neither 'base' nor 'general-alias'");
    }
  }
  return counts;
}

}  // namespace catalogue_generator
