// The pin of the icon set's release (release.toml beside icons.tsv): the
// release it names and its counts, which the docs, the tests and the README
// read. The generator holds the catalogue to it, so the pin cannot fall
// behind the catalogue it describes.
//
// The file is a small TOML document: comment lines starting with "#", and
// one line for each of the keys
//   release = "D.D.DD"   the newest version in icons.tsv
//   icons = N            how many icons icons.tsv holds
//   deprecated = N       how many of them are deprecated
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "catalogue_layout.hpp"

namespace catalogue_generator {

struct ReleasePin {
  std::string release;
  std::size_t icons = 0;
  std::size_t deprecated = 0;
  // The line of each key, for errors.
  std::size_t release_line = 0;
  std::size_t icons_line = 0;
  std::size_t deprecated_line = 0;
};

// Parses the pin. Throws InputError for a line that breaks the form, or
// naming the last line when a key is missing.
ReleasePin read_release_pin(std::string_view text);

// Throws InputError at the pin's line of the first figure that `catalogue`
// (read from `icons_name`) does not match.
void check_release_pin(const ReleasePin& pin, const Catalogue& catalogue, std::string_view icons_name);

}  // namespace catalogue_generator
