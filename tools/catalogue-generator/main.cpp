// catalogue-generator: turns the icon set's release into the module's
// generated sources and, given its search terms too, the kit's search index.
//
//   catalogue-generator ICONS.tsv [SEARCH-TERMS.tsv] OUTPUT_DIRECTORY
//
// Malformed input is reported as FILE:LINE: reason on standard error, with a
// non-zero exit and nothing written.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "catalogue_layout.hpp"
#include "catalogue_reader.hpp"
#include "emit.hpp"
#include "search_index.hpp"
#include "search_terms.hpp"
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
  if (argc != 3 && argc != 4) {
    std::cerr << "usage: catalogue-generator ICONS.tsv [SEARCH-TERMS.tsv] OUTPUT_DIRECTORY\n";
    return kFailed;
  }
  const std::string input = argv[1];
  const std::string terms_input = argc == 4 ? argv[2] : "";
  const std::string output = argv[argc - 1];

  std::string text, terms_text;
  for (const auto& [path, contents] : {std::pair{input, &text}, std::pair{terms_input, &terms_text}}) {
    if (!path.empty() && !read_file(path, *contents)) {
      std::cerr << path << ": cannot read the file\n";
      return kFailed;
    }
  }
  Catalogue catalogue;
  std::vector<IconTerms> terms;
  std::string rejected = input;
  try {
    catalogue = lay_out(read_catalogue(text));
    rejected = terms_input;
    if (!terms_input.empty()) terms = read_search_terms(terms_text, catalogue.icons);
  } catch (const InputError& error) {
    std::cerr << rejected << ":" << error.line << ": " << error.what() << "\n";
    return kInputRejected;
  } catch (const std::exception& error) {
    std::cerr << rejected << ": " << error.what() << "\n";
    return kInputRejected;
  }

  const auto name_of = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
  const StampedInput icons_input = {name_of(input), sha256_hex(text)};
  SearchIndex index;
  try {
    std::vector<GeneratedFile> files = generate_sources(catalogue, icons_input.name, icons_input.checksum);
    if (!terms_input.empty()) {
      const std::vector<StampedInput> inputs = {icons_input, {name_of(terms_input), sha256_hex(terms_text)}};
      index = build_search_index(
          catalogue, terms,
          stamp(inputs, "The search index of tessivar_kit; its tables follow the first NUL byte.", "#"));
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
  if (!terms_input.empty()) {
    std::cout << "catalogue-generator: search index of " << index.bytes.size() << " bytes: " << index.words
              << " words, " << index.aliases << " aliases, " << index.categories << " categories, "
              << index.typo_keys << " typo keys\n";
  }
  return 0;
}
