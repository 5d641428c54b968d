// Writing the generated sources.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue_layout.hpp"

namespace catalogue_generator {

struct GeneratedFile {
  std::filesystem::path path;  // relative to the output directory
  std::string text;
};

// An input named in a stamp, with the SHA-256 of its bytes.
struct StampedInput {
  std::string name;
  std::string checksum;
};

// The lines that open every generated file, each starting with `comment`:
// the generator, its inputs, the SHA-256 of its own sources, what the file
// holds, and a warning against editing it.
std::string stamp(const std::vector<StampedInput>& inputs, std::string_view subject, std::string_view comment);

// Every generated source for the catalogue. `input_name` and `checksum`
// identify the input in each file's stamp.
std::vector<GeneratedFile> generate_sources(const Catalogue& catalogue, const std::string& input_name,
                                            const std::string& checksum);

// Writes all files under `directory`, each first to a temporary name and
// then renamed into place once all were written, so a failure leaves no
// partial output. Throws std::runtime_error on failure.
void write_files(const std::filesystem::path& directory, const std::vector<GeneratedFile>& files);

}  // namespace catalogue_generator
