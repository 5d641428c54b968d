// Snowball's English stemmer (the Porter2 algorithm, as Snowball 3 states
// it), for the index's words: the kit stems query words with the
// snowballstemmer package and the gallery page with its own search.js, and
// the tests hold all three to the same stems.
#pragma once

#include <string>
#include <string_view>

namespace catalogue_generator {

// The stem of a word of lower-case ASCII letters and digits.
std::string english_stem(std::string_view text);

}  // namespace catalogue_generator
