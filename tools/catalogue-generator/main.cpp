// catalogue-generator: turns the icon set's release into the module's
// generated sources.
//
//   catalogue-generator INPUT.tsv OUTPUT_DIRECTORY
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
  if (argc != 3) {
    std::cerr << "usage: catalogue-generator INPUT.tsv OUTPUT_DIRECTORY\n";
    return kFailed;
  }
  const std::string input = argv[1];
  const std::string output = argv[2];

  std::string text;
  if (!read_file(input, text)) {
    std::cerr << input << ": cannot read the file\n";
    return kFailed;
  }
  Catalogue catalogue;
  try {
    catalogue = lay_out(read_catalogue(text));
  } catch (const InputError& error) {
    std::cerr << input << ":" << error.line << ": " << error.what() << "\n";
    return kInputRejected;
  } catch (const std::exception& error) {
    std::cerr << input << ": " << error.what() << "\n";
    return kInputRejected;
  }

  const std::string input_name = std::filesystem::path(input).filename().string();
  try {
    write_files(output, generate_sources(catalogue, input_name, sha256_hex(text)));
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
  return 0;
}
