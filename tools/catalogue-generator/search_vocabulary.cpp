/*
 * Reads the vocabulary rows into entries that refer to icons by catalogue position and to other
 * words by their text. read_vocabulary first collects the words found in slugs, aliases and
 * categories, and a map from slug to position, then checks each row against both. check_word
 * judges the shape of the entry's own word, while entries_of splits the two list fields. Entries
 * come back in file order, and the first violation throws an InputError with the line of its row.
 */
#include "search_vocabulary.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace catalogue_generator {
namespace {

constexpr std::size_t kLongestWord = 42;

bool is_word_character(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

std::optional<std::string> check_word(std::string_view word) {
  // Ruling out the empty word here also keeps front() and back() below valid.
  if (word.empty() || word.size() > kLongestWord) {
    return "word " + quoted(word) + " is " + std::to_string(word.size()) + " characters long, not 1 to " +
           std::to_string(kLongestWord);
  }
  for (char c : word) {
    if (!is_word_character(c) && c != '-') {
      return "word " + quoted(word) + " holds a character other than a-z, 0-9 and '-'";
    }
  }
  if (word.front() == '-' || word.back() == '-' || word.find("--") != std::string_view::npos) {
    return "word " + quoted(word) + " has a hyphen at either end or two in a row";
  }
  return std::nullopt;
}

// The space-separated entries of a field, none given twice.
std::vector<std::string_view> entries_of(std::size_t line, std::string_view field, const char* what) {
  // These are views into `field`, so they may be used only as long as the row's text exists.
  std::vector<std::string_view> entries;
  if (field.empty()) return entries;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(field.find(' ', start), field.size());
    const std::string_view entry = field.substr(start, end - start);
    if (entry.empty()) {
      throw InputError(line, std::string(what) + " hold an empty entry: two spaces in a row, or one at either end");
    }
    if (std::find(entries.begin(), entries.end(), entry) != entries.end()) {
      throw InputError(line, std::string(what) + " hold " + quoted(entry) + " twice");
    }
    entries.push_back(entry);
    if (end == field.size()) return entries;
    start = end + 1;
  }
}

}  // namespace

std::vector<VocabularyEntry> read_vocabulary(std::string_view text, const std::vector<SourceIcon>& icons,
                                             const std::vector<IconTerms>& terms) {
  // Compound terms go in as their parts: the alias "arrow-up" adds "arrow" and "up" but not
  // "arrow-up". A meant word with a hyphen or a capital letter is therefore not found here.
  std::set<std::string> catalogue_words;
  for (std::size_t position = 0; position < icons.size(); ++position) {
    for (std::string& word : words_of(icons[position].slug)) catalogue_words.insert(std::move(word));
    // Slugs and terms are paired by index, so `terms` needs an element for each position of
    // `icons`.
    for (const std::string& alias : terms[position].aliases) {
      for (std::string& word : words_of(alias)) catalogue_words.insert(std::move(word));
    }
    for (const std::string& category : terms[position].categories) {
      for (std::string& word : words_of(category)) catalogue_words.insert(std::move(word));
    }
  }
  std::map<std::string_view, std::size_t> positions;
  for (std::size_t position = 0; position < icons.size(); ++position) positions.emplace(icons[position].slug, position);

  std::vector<VocabularyEntry> vocabulary;
  std::map<std::string, std::size_t, std::less<>> lines;
  for (const TsvRow& row :
       read_rows(text, kVocabularyHeader, "the four column names word, icons, means and reason separated by tabs")) {
    VocabularyEntry& entry = vocabulary.emplace_back();
    entry.line = row.line;
    entry.word = row.fields[0];
    require(row.line, check_word(entry.word));
    if (row.fields[3].empty()) throw InputError(row.line, "word " + quoted(entry.word) + " gives no reason");
    // emplace leaves an existing element alone, so on a repeat `first` still holds the line where
    // the word was first given.
    if (auto [first, added] = lines.emplace(entry.word, row.line); !added) {
      throw InputError(
          row.line, "word " + quoted(entry.word) + " is given twice, first on line " + std::to_string(first->second));
    }
    for (std::string_view slug : entries_of(row.line, row.fields[1], "icons")) {
      const auto found = positions.find(slug);
      if (found == positions.end()) throw InputError(row.line, "icon " + quoted(slug) + " is no icon of the catalogue");
      // Appending keeps the order of the field, which matters because the icon meant first is
      // listed first.
      entry.icons.push_back(found->second);
    }
    const std::vector<std::string_view> means = entries_of(row.line, row.fields[2], "meant words");
    for (std::string_view meant : means) {
      // Tested before the catalogue lookup, so a word that means itself gets this message whether
      // or not the catalogue has it.
      if (meant == entry.word) throw InputError(row.line, "word " + quoted(entry.word) + " means itself");
      if (catalogue_words.find(std::string(meant)) == catalogue_words.end()) {
        throw InputError(row.line, "meant word " + quoted(meant) + " is no word of a slug, alias or category");
      }
      // Copies the text, since `meant` only views the row and the entry outlives the rows.
      entry.means.emplace_back(meant);
    }
    // Either list may be empty on its own, but an entry with both empty would lead nowhere.
    if (entry.icons.empty() && entry.means.empty()) {
      throw InputError(row.line, "word " + quoted(entry.word) + " means no icon and no word");
    }
  }
  return vocabulary;
}

}  // namespace catalogue_generator
