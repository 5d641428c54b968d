// catalogue-generator: turns the icon set's release into the module's
// generated sources and, given its search terms too, the kit's search index,
// with the project's vocabulary, corrections to the search terms and a list
// of common English words if given.
//
//   catalogue-generator [--release PIN] [--list-outputs]
//       ICONS.tsv [SEARCH-TERMS.tsv [VOCABULARY.tsv [CORRECTIONS.tsv [ENGLISH-WORDS.txt]]]] OUTPUT_DIRECTORY
//
// --release checks the catalogue against the release's pin (release.toml).
// --list-outputs writes nothing but prints the path of every file it would
// write, one a line, so that the build knows them before it runs it.
//
// Malformed input is reported as FILE:LINE: reason on standard error, with a
// non-zero exit and nothing written.
#include <array>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue_layout.hpp"
#include "catalogue_reader.hpp"
#include "emit.hpp"
#include "release_pin.hpp"
#include "search_corrections.hpp"
#include "search_index.hpp"
#include "search_terms.hpp"
#include "search_vocabulary.hpp"
#include "sha256.hpp"

namespace {

// The exit status separates bad content from everything else: 1 when an input's text or the pin is
// refused, 2 for wrong usage, an unreadable file or a failure while generating or writing.
constexpr int kInputRejected = 1;
constexpr int kFailed = 2;
constexpr std::string_view kSearchIndexPath = "tessivar_kit/search.index";
constexpr std::string_view kUsage =
    "usage: catalogue-generator [--release PIN] [--list-outputs] "
    "ICONS.tsv [SEARCH-TERMS.tsv [VOCABULARY.tsv [CORRECTIONS.tsv [ENGLISH-WORDS.txt]]]] OUTPUT_DIRECTORY\n";

// Binary mode keeps the bytes as they lie on disk, with no newline translation, so the checksum
// main takes of the text is the checksum of the file.
bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace catalogue_generator;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::string pin_path;
  bool list_outputs = false;
  // Options count only before the first positional argument, because the loop ends at the first
  // one that does not begin with "--". A "--release" with nothing after it falls through to the
  // usage message.
  while (!arguments.empty() && arguments.front().starts_with("--")) {
    if (arguments.front() == "--list-outputs") {
      list_outputs = true;
      arguments.erase(arguments.begin());
    } else if (arguments.front() == "--release" && arguments.size() > 1) {
      pin_path = arguments[1];
      arguments.erase(arguments.begin(), arguments.begin() + 2);
    } else {
      std::cerr << kUsage;
      return kFailed;
    }
  }
  // Two is the icons and the output directory; six is all five inputs and the directory.
  if (arguments.size() < 2 || arguments.size() > 6) {
    std::cerr << kUsage;
    return kFailed;
  }
  // The inputs in the order of the command line; those not given stay empty.
  enum Input { kIcons, kTerms, kVocabulary, kCorrections, kEnglishWords, kInputs };
  std::array<std::string, kInputs> paths, texts;
  // The bound leaves out the last argument, which is the output directory. With ICONS TERMS OUT,
  // positions 0 and 1 are read and the other three texts stay empty.
  for (std::size_t at = 0; at + 1 < arguments.size(); ++at) {
    paths[at] = arguments[at];
    if (!read_file(paths[at], texts[at])) {
      std::cerr << paths[at] << ": cannot read the file\n";
      return kFailed;
    }
  }
  // The pin is read before anything is parsed, so an unreadable pin exits with 2, while a pin
  // whose content is wrong exits with 1 below.
  std::string pin_text;
  if (!pin_path.empty() && !read_file(pin_path, pin_text)) {
    std::cerr << pin_path << ": cannot read the file\n";
    return kFailed;
  }
  const std::string output = arguments.back();
  const bool with_index = !paths[kTerms].empty();

  Catalogue catalogue;
  std::vector<IconTerms> terms;
  std::vector<VocabularyEntry> vocabulary;
  std::vector<std::string> english_words;
  CorrectionCounts corrections;
  // Names the input being parsed, so that the handlers below can put the right path before the
  // error. Set it before calling each reader, or an error is blamed on the previous file.
  Input reading = kIcons;
  try {
    catalogue = lay_out(read_catalogue(texts[kIcons]));
    if (!pin_path.empty()) {
      ReleasePin pin;
      // The pin needs its own handler: its errors carry line numbers of the pin, and the outer
      // handler would print them against the icons file.
      try {
        pin = read_release_pin(pin_text);
        check_release_pin(pin, catalogue, std::filesystem::path(paths[kIcons]).filename().string());
      } catch (const InputError& error) {
        std::cerr << pin_path << ":" << error.line << ": " << error.what() << "\n";
        return kInputRejected;
      }
    }
    // Listing skips these readers because the paths it prints depend on the catalogue and on
    // whether search terms were given, not on what the terms say. The files named must still be
    // readable, since they were loaded above.
    if (with_index && !list_outputs) {
      reading = kTerms;
      terms = read_search_terms(texts[kTerms], catalogue.icons);
      // Corrections come before the vocabulary here, against the order of the command line,
      // because read_vocabulary is given the terms and must see them corrected.
      reading = kCorrections;
      // The correction step runs even when no list is given, as it also applies the rules for
      // outline bases and inherited aliases. A text of the header alone gets it through with no
      // rows.
      const std::string no_corrections = std::string(kCorrectionsHeader) + "\n";
      corrections = correct_search_terms(paths[kCorrections].empty() ? no_corrections : texts[kCorrections],
                                         catalogue.icons, terms);
      reading = kVocabulary;
      // The path is tested rather than the text, so a vocabulary file that was given but is empty
      // still goes to its reader.
      if (!paths[kVocabulary].empty()) vocabulary = read_vocabulary(texts[kVocabulary], catalogue.icons, terms);
      reading = kEnglishWords;
      english_words = read_english_words(texts[kEnglishWords]);
    }
  } catch (const InputError& error) {
    std::cerr << paths[reading] << ":" << error.line << ": " << error.what() << "\n";
    return kInputRejected;
  } catch (const std::exception& error) {
    std::cerr << paths[reading] << ": " << error.what() << "\n";
    return kInputRejected;
  }

  const auto name_of = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  std::vector<StampedInput> stamped;
  // Stopping at the first empty path loses nothing: inputs are filled from the left, so there are
  // no gaps. The icons are required, which makes stamped[kIcons] below valid.
  for (std::size_t input = 0; input < kInputs && !paths[input].empty(); ++input) {
    stamped.push_back({name_of(paths[input]), sha256_hex(texts[input])});
  }
  SearchIndex index;
  try {
    // The sources are built from the catalogue and stamped with the icons' name and checksum
    // alone, so a change to the search inputs leaves them the same. The index below is stamped
    // with every input given.
    std::vector<GeneratedFile> files = generate_sources(catalogue, stamped[kIcons].name, stamped[kIcons].checksum);
    if (list_outputs) {
      for (const GeneratedFile& file : files) std::cout << (std::filesystem::path(output) / file.path).string() << "\n";
      if (with_index) std::cout << (std::filesystem::path(output) / kSearchIndexPath).string() << "\n";
      return 0;
    }
    if (with_index) {
      // The index is finished in memory before write_files is called, so a failure in building it
      // leaves the output directory untouched.
      index = build_search_index(
          catalogue, terms, vocabulary, english_words,
          stamp(stamped, "The search index of tessivar_kit; its tables follow the first NUL byte.", "#"));
      files.push_back({std::string(kSearchIndexPath), index.bytes});
    }
    write_files(output, files);
  } catch (const std::exception& error) {
    // The inputs have already been accepted by now, so a failure here exits with 2 and names the
    // program instead of a file.
    std::cerr << "catalogue-generator: " << error.what() << "\n";
    return kFailed;
  }

  std::cout << "catalogue-generator: " << catalogue.icons.size() << " icons, " << catalogue.deprecated_count
            << " deprecated, " << catalogue.version_count << " versions, " << catalogue.author_count << " authors, "
            << catalogue.partitions.size() << " partitions; " << catalogue.svg_pool.size() << " bytes of SVG text, "
            << catalogue.path_bytes << " bytes of path data; slug index of " << catalogue.slug_index.slots.size()
            << " slots, longest probe " << catalogue.slug_index.longest_probe << "\n";
  if (with_index) {
    std::cout << "catalogue-generator: search index of " << index.bytes.size() << " bytes: " << index.words
              << " words, " << index.aliases << " aliases, " << index.categories << " categories, " << index.vocabulary
              << " words of the vocabulary, " << index.typo_keys << " typo keys, " << index.real_words
              << " real words; corrected " << corrections.outline_bases << " outline bases by rule and "
              << corrections.listed_bases << " bases and " << corrections.general_aliases
              << " general aliases as listed, " << corrections.inherited_aliases
              << " aliases inherited by style twins\n";
  }
  return 0;
}
