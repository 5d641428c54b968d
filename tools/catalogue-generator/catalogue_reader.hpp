// Reading and checking the icon set's release (icons.tsv).
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue_generator {

// One icon as the release gives it.
struct SourceIcon {
  std::string slug;
  std::string version;
  bool deprecated = false;
  std::string author;
  std::string path;
  std::size_t line = 0;  // where it stands in the input
};

// The input breaks a rule. `line` is 1-based; 0 means the file as a whole.
class InputError : public std::runtime_error {
 public:
  InputError(std::size_t line, const std::string& reason) : std::runtime_error(reason), line(line) {}
  std::size_t line;
};

inline constexpr std::string_view kHeader = "slug\tversion\tdeprecated\tauthor\tpath";

// A line of a tab-separated input after its header.
struct TsvRow {
  std::size_t line = 0;  // 1-based
  std::vector<std::string_view> fields;
};

// Checks what the generator's inputs share: lines that end with a single
// line feed, the header line `header` (described as `header_words` when it
// is wrong), no empty line, and as many tab-separated fields on each line as
// the header has. Returns the lines after the header.
std::vector<TsvRow> read_rows(std::string_view text, std::string_view header, std::string_view header_words);

// Throws InputError(line, *problem) if there is a problem.
void require(std::size_t line, const std::optional<std::string>& problem);

// Input text for an error message, between apostrophes.
std::string quoted(std::string_view text);

// Why `slug` is no valid slug: 2 to 42 of a-z, 0-9 and '-', beginning with a
// letter, with single hyphens between words.
std::optional<std::string> check_slug(std::string_view slug);

// Parses the whole file and checks every rule that a single icon and the set
// of icons must satisfy. Throws InputError for the first violation.
std::vector<SourceIcon> read_catalogue(std::string_view text);

// The constant name of a slug: upper case, "-" turned into "_".
std::string constant_name(std::string_view slug);

}  // namespace catalogue_generator
