// Reading and checking the icon set's release (icons.tsv).
#pragma once

#include <cstddef>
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
  InputError(std::size_t line, const std::string& reason)
      : std::runtime_error(reason), line(line) {}
  std::size_t line;
};

inline constexpr std::string_view kHeader = "slug\tversion\tdeprecated\tauthor\tpath";

// Parses the whole file and checks every rule that a single icon and the set
// of icons must satisfy. Throws InputError for the first violation.
std::vector<SourceIcon> read_catalogue(std::string_view text);

// The constant name of a slug: upper case, "-" turned into "_".
std::string constant_name(std::string_view slug);

}  // namespace catalogue_generator
