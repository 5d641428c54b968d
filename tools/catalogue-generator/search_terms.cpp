/*
 * Turns the rows of the search-terms text into one IconTerms for each catalogue icon, stored at
 * the icon's catalogue position, and throws at the first violation. read_search_terms maps slugs
 * to positions, fills in the rows in file order, then looks at the result as a whole: first for
 * icons without a row, then for base chains that never end. The rules for single entries sit in
 * check_alias and check_category, which return a message or nothing and which read_list calls for
 * each entry it splits off. words_of is separate from that path and splits free text into
 * lower-case words.
 */
#include "search_terms.hpp"

#include <algorithm>
#include <map>
#include <optional>

namespace catalogue_generator {
namespace {

constexpr std::size_t kShortestAlias = 2;
constexpr std::size_t kLongestAlias = 42;
constexpr std::size_t kLongestCategory = 48;
constexpr std::string_view kCategoryPunctuation = " /+&-";

bool is_alphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Aliases are slugs that may begin with a digit ("8-track", "1up").
std::optional<std::string> check_alias(std::string_view alias) {
  // Checked first because front() and back() further down need a non-empty alias.
  if (alias.size() < kShortestAlias || alias.size() > kLongestAlias) {
    return "alias " + quoted(alias) + " is " + std::to_string(alias.size()) + " characters long, not " +
           std::to_string(kShortestAlias) + " to " + std::to_string(kLongestAlias);
  }
  for (char c : alias) {
    if (!(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9') && c != '-') {
      return "alias " + quoted(alias) + " holds a character other than a-z, 0-9 and '-'";
    }
  }
  if (alias.front() == '-' || alias.back() == '-' || alias.find("--") != std::string_view::npos) {
    return "alias " + quoted(alias) + " has a hyphen at either end or two in a row";
  }
  return std::nullopt;
}

std::optional<std::string> check_category(std::string_view category) {
  if (category.size() > kLongestCategory) {
    return "category " + quoted(category) + " is longer than " + std::to_string(kLongestCategory) + " bytes";
  }
  for (char c : category) {
    if (!is_alphanumeric(c) && kCategoryPunctuation.find(c) == std::string_view::npos) {
      return "category " + quoted(category) +
             " holds a character other than letters, digits, spaces, '/', "
             "'+', '&' and '-'";
    }
  }
  // Needs a non-empty category: no minimum length is checked here, so read_list has to reject
  // empty entries before it calls this.
  if (!is_alphanumeric(category.front()) || !is_alphanumeric(category.back())) {
    return "category " + quoted(category) + " does not begin and end with a letter or digit";
  }
  return std::nullopt;
}

// The entries of a list field, each checked by `check` and none given twice.
template <typename Check>
std::vector<std::string> read_list(std::size_t line, std::string_view field, char separator, const char* what,
                                   Check check) {
  std::vector<std::string> entries;
  if (field.empty()) return entries;
  std::size_t start = 0;
  while (true) {
    // The last entry has no separator after it, so the failed search is clamped to the end of the
    // field. With "a b" the entries end at 1 and 3; with "a " the second entry starts and ends at
    // 2, is empty and is refused.
    const std::size_t end = std::min(field.find(separator, start), field.size());
    const std::string_view entry = field.substr(start, end - start);
    if (entry.empty()) {
      throw InputError(line, std::string(what) + " hold an empty entry: two " + quoted(std::string(1, separator)) +
                                 " in a row, or one at either end");
    }
    require(line, check(entry));
    // Entries are compared byte for byte, so two categories that differ only in case both pass.
    if (std::find(entries.begin(), entries.end(), entry) != entries.end()) {
      throw InputError(line, std::string(what) + " hold " + quoted(entry) + " twice");
    }
    entries.emplace_back(entry);
    if (end == field.size()) break;
    start = end + 1;
  }
  return entries;
}

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
  // The last element is the word being built. A separator starts a new one only if that word has
  // letters, so runs of separators leave no empty words: "Arrow--Up 2" gives "arrow", "up" and
  // "2". Bytes outside ASCII count as separators.
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      words.back() += c;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  // Drops the unfinished word left by a trailing separator, or by a text without any letter or
  // digit, which gives an empty list.
  if (words.back().empty()) words.pop_back();
  return words;
}

std::vector<IconTerms> read_search_terms(std::string_view text, const std::vector<SourceIcon>& icons) {
  std::map<std::string_view, std::size_t> positions;
  for (std::size_t position = 0; position < icons.size(); ++position) positions.emplace(icons[position].slug, position);
  const auto position_of = [&](std::size_t line, std::string_view slug, const char* what) {
    const auto found = positions.find(slug);
    if (found == positions.end()) {
      throw InputError(line, std::string(what) + " " + quoted(slug) + " is no icon of the catalogue");
    }
    return found->second;
  };

  std::vector<IconTerms> terms(icons.size());
  // Kept apart from `terms` because an untouched IconTerms has base 0, which is also a real
  // position.
  std::vector<bool> seen(icons.size(), false);
  const std::vector<TsvRow> rows =
      read_rows(text, kSearchTermsHeader, "the four column names slug, base, aliases and categories separated by tabs");
  for (const TsvRow& row : rows) {
    const std::size_t position = position_of(row.line, row.fields[0], "slug");
    IconTerms& icon = terms[position];
    if (seen[position]) {
      throw InputError(row.line,
                       "duplicate slug " + quoted(row.fields[0]) + ", first on line " + std::to_string(icon.line));
    }
    seen[position] = true;
    icon.line = row.line;
    // The base is looked up in the catalogue, not among the rows read so far, so it may name an
    // icon whose row comes later.
    icon.base = position_of(row.line, row.fields[1], "base");
    icon.aliases = read_list(row.line, row.fields[2], ' ', "aliases", check_alias);
    icon.categories = read_list(row.line, row.fields[3], ';', "categories", check_category);
  }

  const std::size_t last_line = rows.empty() ? 1 : rows.back().line;
  const SourceIcon* missing = nullptr;
  for (std::size_t position = 0; position < icons.size(); ++position) {
    // Of several missing icons, the one that stands first in the catalogue file is reported,
    // whatever its position in `icons`.
    if (!seen[position] && (missing == nullptr || icons[position].line < missing->line)) missing = &icons[position];
  }
  if (missing != nullptr) {
    throw InputError(last_line, "no line for " + quoted(missing->slug) + " (line " + std::to_string(missing->line) +
                                    " of the catalogue)");
  }

  // Every chain of bases must end at an icon that is its own base; a chain
  // longer than the catalogue has gone round in a circle.
  std::vector<std::size_t> by_line(icons.size());
  // Chains are followed in the order of the input lines, so the error falls on the earliest row
  // whose chain loops. This has to come after the check for missing icons, whose base would still
  // be the default 0.
  for (std::size_t position = 0; position < icons.size(); ++position) by_line[position] = position;
  std::sort(by_line.begin(), by_line.end(),
            [&](std::size_t a, std::size_t b) { return terms[a].line < terms[b].line; });
  for (std::size_t position : by_line) {
    std::size_t at = position;
    // A sound chain among 3 icons makes at most 2 moves. If a and b name each other, the walk from
    // a is still moving at step 3 and is refused; so is an icon that merely leads into such a
    // loop.
    for (std::size_t steps = 0; terms[at].base != at; ++steps) {
      if (steps == icons.size()) {
        throw InputError(terms[position].line,
                         "the bases of " + quoted(icons[position].slug) +
                             " go round in a circle and never reach an icon that is its own base");
      }
      at = terms[at].base;
    }
  }
  return terms;
}

}  // namespace catalogue_generator
