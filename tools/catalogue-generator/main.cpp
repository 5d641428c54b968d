// catalogue-generator: turns the icon set's release into the module's
// generated sources and, given its search terms too, the kit's search index,
// with the project's vocabulary, corrections to the search terms and a list
// of common English words if given.
//
//   catalogue-generator ICONS.tsv [SEARCH-TERMS.tsv [VOCABULARY.tsv [CORRECTIONS.tsv [ENGLISH-WORDS.txt]]]]
//       OUTPUT_DIRECTORY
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

#include "catalogue_layout.hpp"
#include "catalogue_reader.hpp"
#include "emit.hpp"
#include "search_corrections.hpp"
#include "search_index.hpp"
#include "search_terms.hpp"
#include "search_vocabulary.hpp"
#include "sha256.hpp"

namespace {

constexpr int kInputRejected = 1;
constexpr int kFailed = 2;

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace catalogue_generator;
  if (argc < 3 || argc > 7) {
    std::cerr << "usage: catalogue-generator ICONS.tsv [SEARCH-TERMS.tsv [VOCABULARY.tsv [CORRECTIONS.tsv "
                 "[ENGLISH-WORDS.txt]]]] OUTPUT_DIRECTORY\n";
    return kFailed;
  }
  // The inputs in the order of the command line; those not given stay empty.
  enum Input { kIcons, kTerms, kVocabulary, kCorrections, kEnglishWords, kInputs };
  std::array<std::string, kInputs> paths, texts;
  for (int at = 1; at < argc - 1; ++at) {
    paths[at - 1] = argv[at];
    if (!read_file(paths[at - 1], texts[at - 1])) {
      std::cerr << paths[at - 1] << ": cannot read the file\n";
      return kFailed;
    }
  }
  const std::string output = argv[argc - 1];
  const bool with_index = !paths[kTerms].empty();

  Catalogue catalogue;
  std::vector<IconTerms> terms;
  std::vector<VocabularyEntry> vocabulary;
  std::vector<std::string> english_words;
  CorrectionCounts corrections;
  Input reading = kIcons;
  try {
    catalogue = lay_out(read_catalogue(texts[kIcons]));
    if (with_index) {
      reading = kTerms;
      terms = read_search_terms(texts[kTerms], catalogue.icons);
      reading = kCorrections;
      const std::string no_corrections = std::string(kCorrectionsHeader) + "\n";
      corrections = correct_search_terms(paths[kCorrections].empty() ? no_corrections : texts[kCorrections],
                                         catalogue.icons, terms);
      reading = kVocabulary;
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
  for (std::size_t input = 0; input < kInputs && !paths[input].empty(); ++input) {
    stamped.push_back({name_of(paths[input]), sha256_hex(texts[input])});
  }
  SearchIndex index;
  try {
    std::vector<GeneratedFile> files = generate_sources(catalogue, stamped[kIcons].name, stamped[kIcons].checksum);
    if (with_index) {
      index = build_search_index(
          catalogue, terms, vocabulary, english_words,
          stamp(stamped, "The search index of tessivar_kit; its tables follow the first NUL byte.", "#"));
      files.push_back({"tessivar_kit/search.index", index.bytes});
    }
    write_files(output, files);
  } catch (const std::exception& error) {
    std::cerr << "catalogue-generator: " << error.what() << "\n";
    return kFailed;
  }

  std::cout << "catalogue-generator: " << catalogue.icons.size() << " icons, " << catalogue.deprecated_count
            << " deprecated, " << catalogue.version_count << " versions, "
            << catalogue.author_count << " authors, "
            << catalogue.partitions.size() << " partitions; " << catalogue.svg_pool.size()
            << " bytes of SVG text, " << catalogue.path_bytes << " bytes of path data; slug index of "
            << catalogue.slug_index.slots.size() << " slots, longest probe "
            << catalogue.slug_index.longest_probe << "\n";
  if (with_index) {
    std::cout << "catalogue-generator: search index of " << index.bytes.size() << " bytes: " << index.words
              << " words, " << index.aliases << " aliases, " << index.categories << " categories, "
              << index.vocabulary << " words of the vocabulary, " << index.typo_keys << " typo keys, "
              << index.real_words << " real words; corrected "
              << corrections.outline_bases << " outline bases by rule and " << corrections.listed_bases
              << " bases and " << corrections.general_aliases << " general aliases as listed, "
              << corrections.inherited_aliases << " aliases inherited by style twins\n";
  }
  return 0;
}
