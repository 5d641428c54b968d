#include "emit.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "icon_fields.hpp"
#include "pure_catalogue.hpp"

namespace catalogue_generator {
namespace {

namespace icon_fields = tessivar::icon_fields;

constexpr const char* kGeneratorName = "tools/catalogue-generator";

// The SHA-256 of the generator's own sources, which the build passes in, so
// every file names the generator that wrote it as well as the input.
#ifndef CATALOGUE_GENERATOR_ID
#error "CATALOGUE_GENERATOR_ID must be defined by the build"
#endif
constexpr const char* kGeneratorId = CATALOGUE_GENERATOR_ID;

// A C++ string literal with exactly the bytes of `text`.
std::string literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte >= 0x7F) {
      // Octal escapes stop after three digits, unlike hex ones.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string two_digits(std::size_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", number);
  return text;
}

// A generated file, opened with the stamp that names its generator and input.
class Writer {
 public:
  Writer(const std::string& input_name, const std::string& checksum, std::string_view subject,
         std::string_view comment = "//") {
    out_ << stamp({{input_name, checksum}}, subject, comment);
  }
  template <typename T>
  Writer& operator<<(const T& value) {
    out_ << value;
    return *this;
  }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

struct Context {
  const Catalogue& catalogue;
  const std::string& input_name;
  const std::string& checksum;

  Writer writer(std::string_view subject, std::string_view comment = "//") const {
    return Writer(input_name, checksum, subject, comment);
  }
};

std::string partition_subject(const Partition& partition, std::size_t partitions) {
  return "Partition " + std::to_string(partition.number) + " of " + std::to_string(partitions) +
         ": catalogue positions " + std::to_string(partition.first) + " to " +
         std::to_string(partition.first + partition.count - 1) + ".";
}

GeneratedFile svg_pool(const Context& context) {
  const Catalogue& catalogue = context.catalogue;
  Writer out = context.writer("The SVG text of every icon.");
  out << "#include \"icon.hpp\"\n\n"
      << "namespace tessivar::catalogue {\n\n"
      << "// Every icon's SVG text, back to back in catalogue order (" << catalogue.svg_pool.size() << " bytes).\n"
      << "// Nothing at import reads it; a text is copied only when an svg or\n"
      << "// slug attribute is read.\n"
      << "extern const char kSvgPool[] =\n";
  for (const tessivar::Icon& record : catalogue.records) {
    out << "    " << literal(std::string_view(catalogue.svg_pool).substr(record.svg_offset, record.svg_length)) << "\n";
  }
  out << "    ;\n\n}  // namespace tessivar::catalogue\n";
  return {"svg_pool.cpp", out.text()};
}

GeneratedFile catalogue_data(const Context& context) {
  const Catalogue& catalogue = context.catalogue;
  Writer out = context.writer("The records of all icons and the labels they share.");
  out << "#include \"catalogue.hpp\"\n\n"
      << "namespace tessivar::catalogue {\n\n"
      << "// The distinct versions and authors, back to back.\n"
      << "extern const char kLabelPool[] =\n";
  for (const tessivar::Label& label : catalogue.labels) {
    out << "    " << literal(std::string_view(catalogue.label_pool).substr(label.offset, label.length)) << "\n";
  }
  out << "    ;\n\n"
      << "// Offset and length in kLabelPool of each label: the empty text, " << catalogue.version_count
      << " versions, then " << catalogue.author_count << " authors.\n"
      << "extern const Label kLabels[] = {\n";
  for (const tessivar::Label& label : catalogue.labels) {
    out << "    {" << label.offset << ", " << unsigned{label.length} << "},\n";
  }
  out << "};\n\n"
      << "// Every icon's record in catalogue order: svg offset and length, slug\n"
      << "// length, deprecated, version label, author label.\n"
      << "extern const Icon kIcons[] = {\n";
  for (std::size_t position = 0; position < catalogue.records.size(); ++position) {
    const tessivar::Icon& r = catalogue.records[position];
    out << "    {" << r.svg_offset << ", " << r.svg_length << ", " << unsigned{r.slug_length} << ", "
        << unsigned{r.deprecated_flag} << ", " << r.version_label << ", " << r.author_label << "},  // " << position
        << " " << catalogue.icons[position].slug << "\n";
  }
  out << "};\n\n}  // namespace tessivar::catalogue\n";
  return {"catalogue_data.cpp", out.text()};
}

GeneratedFile binding_header(const Context& context) {
  Writer out = context.writer("Declarations of the registration partitions.");
  out << "#pragma once\n\n#include <Python.h>\n\n"
      << "namespace tessivar::py_binding {\n\n"
      << "// Each adds its partition's constants to the module, in catalogue order.\n";
  for (const Partition& partition : context.catalogue.partitions) {
    out << "void bind_part_" << partition.number << "(PyObject* module);\n";
  }
  out << "\n// Runs bind_part_0 to bind_part_" << context.catalogue.partitions.size() - 1
      << " in order, stopping at the first failure.\n"
      << "void bind_all_parts(PyObject* module);\n\n"
      << "}  // namespace tessivar::py_binding\n";
  return {"py_binding/parts.hpp", out.text()};
}

GeneratedFile binding_part(const Context& context, const Partition& partition) {
  Writer out = context.writer(partition_subject(partition, context.catalogue.partitions.size()));
  out << "#include \"py_binding/module_object.hpp\"\n"
      << "#include \"py_binding/parts.hpp\"\n\n"
      << "namespace tessivar::py_binding {\n"
      << "namespace {\n\n"
      << "// The constant names of the partition's icons, back to back.\n"
      << "constexpr char kNames[] =\n";
  std::size_t offset = 0;
  for (std::size_t i = 0; i < partition.count; ++i) {
    const std::size_t length = context.catalogue.icons[partition.first + i].slug.size();
    out << "    " << literal(std::string_view(partition.names).substr(offset, length)) << "\n";
    offset += length;
  }
  out << "    ;\n\n"
      << "}  // namespace\n\n"
      << "void bind_part_" << partition.number << "(PyObject* module) {\n"
      << "  bind_partition(module, {kNames, " << partition.first << ", " << partition.count << "});\n"
      << "}\n\n"
      << "}  // namespace tessivar::py_binding\n";
  return {"py_binding/part_" + two_digits(partition.number) + ".cpp", out.text()};
}

GeneratedFile binding_chain(const Context& context) {
  Writer out = context.writer("The chain of registration partitions.");
  out << "#include \"py_binding/parts.hpp\"\n\n"
      << "namespace tessivar::py_binding {\n\n"
      << "void bind_all_parts(PyObject* module) {\n";
  for (const Partition& partition : context.catalogue.partitions) {
    out << "  bind_part_" << partition.number << "(module);\n";
  }
  out << "}\n\n}  // namespace tessivar::py_binding\n";
  return {"py_binding/bind_chain.cpp", out.text()};
}

GeneratedFile finder_header(const Context& context) {
  const Catalogue& catalogue = context.catalogue;
  const SlugIndex& index = catalogue.slug_index;
  char seed[32];
  std::snprintf(seed, sizeof seed, "0x%016llx", static_cast<unsigned long long>(index.seed));
  Writer out = context.writer("Declarations of the lookup partitions and the slug index.");
  out << "#pragma once\n\n#include <cstddef>\n#include <cstdint>\n\n"
      << "#include \"icon.hpp\"\n\n"
      << "namespace tessivar::finder {\n\n"
      << "// No slug is shorter or longer than these.\n"
      << "inline constexpr std::size_t kShortestSlug = " << catalogue.shortest_slug << ";\n"
      << "inline constexpr std::size_t kLongestSlug = " << catalogue.longest_slug << ";\n\n"
      << "// The slug index: an open-addressing table of every slug, probed\n"
      << "// linearly from slot slug_hash(slug, kSlugHashSeed) mod its size; each\n"
      << "// slot as finder/slug_slot.hpp lays it out. No slug sits more than\n"
      << "// kLongestProbe slots past its home.\n"
      << "inline constexpr std::uint64_t kSlugHashSeed = " << seed << ";\n"
      << "inline constexpr unsigned kSlugSlotBits = " << index.slot_bits << ";\n"
      << "inline constexpr std::size_t kLongestProbe = " << index.longest_probe << ";\n"
      << "extern const std::uint32_t kSlugSlots[std::size_t{1} << kSlugSlotBits];\n\n"
      << "// Each returns the record of its partition's icon at `index` if that\n"
      << "// icon's slug equals `text`, printing its deprecation notice first if\n"
      << "// it is deprecated; otherwise null.\n";
  for (const Partition& partition : catalogue.partitions) {
    out << "const Icon* find_part_" << partition.number << "(SlugText text, unsigned index);\n";
  }
  out << "\n// Asks find_part_<partition>.\n"
      << "const Icon* find_part(unsigned partition, SlugText text, unsigned index);\n\n"
      << "}  // namespace tessivar::finder\n";
  return {"finder/parts.hpp", out.text()};
}

GeneratedFile finder_part(const Context& context, const Partition& partition) {
  Writer out = context.writer(partition_subject(partition, context.catalogue.partitions.size()));
  out << "#include \"finder/lookup.hpp\"\n"
      << "#include \"finder/parts.hpp\"\n\n"
      << "namespace tessivar::finder {\n";
  std::string notice = "nullptr";
  if (partition.deprecated.empty()) {
    out << "\n// No icon of this partition is deprecated.\n\n";
  } else {
    notice = "print_notice";
    out << "namespace {\n\n"
        << "// The deprecation messages of the partition's deprecated icons.\n"
        << "constexpr char kMessages[] =\n";
    for (const tessivar::finder::DeprecationMessage& message : partition.deprecated) {
      out << "    " << literal(std::string_view(partition.messages).substr(message.offset, message.length)) << "\n";
    }
    out << "    ;\n\n"
        << "// Where each message lies in kMessages, and the index of its icon.\n"
        << "constexpr DeprecationMessage kDeprecated[] = {\n";
    for (const tessivar::finder::DeprecationMessage& message : partition.deprecated) {
      out << "    {" << message.offset << ", " << unsigned{message.length} << ", " << unsigned{message.index}
          << "},  // " << context.catalogue.icons[partition.first + message.index].slug << "\n";
    }
    out << "};\n\n"
        << "[[gnu::cold]] void print_notice(unsigned index) {\n"
        << "  emit_deprecation_notice({kMessages, kDeprecated}, index);\n"
        << "}\n\n"
        << "}  // namespace\n\n";
  }
  out << "const Icon* find_part_" << partition.number << "(SlugText text, unsigned index) {\n"
      << "  return find_in_partition(" << partition.first << ", text, index, " << notice << ");\n"
      << "}\n\n}  // namespace tessivar::finder\n";
  return {"finder/part_" + two_digits(partition.number) + ".cpp", out.text()};
}

GeneratedFile finder_chain(const Context& context) {
  Writer out = context.writer("The chain of lookup partitions.");
  out << "#include \"finder/parts.hpp\"\n\n"
      << "namespace tessivar::finder {\n\n"
      << "const Icon* find_part(unsigned partition, SlugText text, unsigned index) {\n"
      << "  switch (partition) {\n";
  for (const Partition& partition : context.catalogue.partitions) {
    out << "    case " << partition.number << ":\n"
        << "      return find_part_" << partition.number << "(text, index);\n";
  }
  out << "  }\n  return nullptr;\n}\n\n}  // namespace tessivar::finder\n";
  return {"finder/find_chain.cpp", out.text()};
}

GeneratedFile slug_index(const Context& context) {
  const SlugIndex& index = context.catalogue.slug_index;
  Writer out = context.writer("The slug index.");
  out << "#include \"finder/parts.hpp\"\n\n"
      << "namespace tessivar::finder {\n\n"
      << "// " << context.catalogue.icons.size() << " slugs in " << index.slots.size() << " slots; "
      << index.total_probes << " probes past their home slots in all.\n"
      << "extern const std::uint32_t kSlugSlots[std::size_t{1} << kSlugSlotBits] = {\n";
  for (std::size_t slot = 0; slot < index.slots.size(); slot += 8) {
    out << "   ";
    for (std::size_t i = slot; i < slot + 8 && i < index.slots.size(); ++i) {
      char entry[16];
      std::snprintf(entry, sizeof entry, " 0x%08x,", index.slots[i]);
      out << entry;
    }
    out << "\n";
  }
  out << "};\n\n}  // namespace tessivar::finder\n";
  return {"finder/slug_index.cpp", out.text()};
}

// A Python string literal with the text of `text` (UTF-8 passes through).
std::string python_string(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The module's type stub, for type checkers and IDEs: it lists every
// constant, so it is generated with them.
GeneratedFile type_stub(const Context& context) {
  const Catalogue& catalogue = context.catalogue;
  Writer out = context.writer("Type information for the tessivar extension module.", "#");
  out << "from typing import Final, final\n\n"
      << "__all__ = [\n    \"get_icon\",\n    \"Icon\",\n";
  for (const SourceIcon& icon : catalogue.icons) out << "    \"" << constant_name(icon.slug) << "\",\n";
  out << "]\n\n"
      << "@final\n"
      << "class " << icon_fields::kClassName << ":\n"
      << "    \"\"\"" << icon_fields::kClassDoc << "\"\"\"\n\n";
  for (const icon_fields::Field& field : icon_fields::kFields) {
    out << "    @property\n"
        << "    def " << field.name << "(self) -> " << field.python_type << ":\n"
        << "        \"\"\"" << field.doc << "\"\"\"\n\n";
  }
  out << "def get_icon(slug: str) -> Icon | None:\n"
      << "    \"\"\"The icon whose slug is exactly `slug`, as a new Icon, or None.\n\n"
      << "    Matching is byte for byte: no case folding, trimming or \"_\" for \"-\".\n"
      << "    Looking up a deprecated icon first prints a DeprecationWarning through\n"
      << "    sys.excepthook.\n"
      << "    \"\"\"\n\n";
  for (const SourceIcon& icon : catalogue.icons) {
    std::string doc = icon.slug + ", version " + icon.version + ", by " + icon.author;
    if (icon.deprecated) doc += " (deprecated)";
    out << constant_name(icon.slug) << ": Final[Icon]\n" << python_string(doc) << "\n";
  }
  return {"tessivar-stubs/__init__.pyi", out.text()};
}

}  // namespace

std::string stamp(const std::vector<StampedInput>& inputs, std::string_view subject, std::string_view comment) {
  std::ostringstream out;
  out << comment << " Generated by " << kGeneratorName << " from " << inputs.at(0).name << "\n";
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    out << comment << " (sha256 " << inputs[i].checksum << ")";
    if (i + 1 < inputs.size()) out << " and " << inputs[i + 1].name << "\n";
  }
  out << ".\n"
      << comment << " Generator sources: sha256 " << kGeneratorId << ".\n"
      << comment << " " << subject << "\n"
      << comment << " Do not edit: the build regenerates this file from its input.\n\n";
  return out.str();
}

std::vector<GeneratedFile> generate_sources(const Catalogue& catalogue, const std::string& input_name,
                                            const std::string& checksum) {
  const Context context{catalogue, input_name, checksum};
  std::vector<GeneratedFile> files = {
      svg_pool(context),      catalogue_data(context), binding_header(context), binding_chain(context),
      finder_header(context), finder_chain(context),   slug_index(context),     type_stub(context),
  };
  for (const Partition& partition : catalogue.partitions) {
    files.push_back(binding_part(context, partition));
    files.push_back(finder_part(context, partition));
  }
  files.push_back({"pure/tessivar/catalogue.bin",
                   build_pure_catalogue(catalogue, stamp({{input_name, checksum}},
                                                         "The catalogue of the pure-Python build of tessivar; its "
                                                         "tables follow the first NUL byte.",
                                                         "#"))});
  return files;
}

void write_files(const std::filesystem::path& directory, const std::vector<GeneratedFile>& files) {
  namespace fs = std::filesystem;
  std::vector<fs::path> written;
  const auto temporary = [](const fs::path& path) { return fs::path(path.string() + ".tmp"); };
  try {
    for (const GeneratedFile& file : files) {
      const fs::path path = directory / file.path;
      fs::create_directories(path.parent_path());
      written.push_back(temporary(path));
      std::ofstream out(written.back(), std::ios::binary | std::ios::trunc);
      out << file.text;
      out.close();
      if (!out) throw std::runtime_error(written.back().string() + ": cannot write");
    }
    for (const GeneratedFile& file : files) {
      const fs::path path = directory / file.path;
      fs::rename(temporary(path), path);
    }
  } catch (...) {
    std::error_code ignored;
    for (const fs::path& path : written) fs::remove(path, ignored);
    throw;
  }
}

}  // namespace catalogue_generator
