// The container of the generated binary files, the pure-Python build's
// catalogue.bin and the kit's search.index: named, typed sections, each with
// its own checksum, that a reader finds by name and uses without parsing.
// Each file's own header says what its sections hold; this is the one
// description of the container, which the Python reader
// (kit/tessivar_kit/_section_file.py) follows.
//
// Layout (all integers little-endian):
//   - the stamp, as text lines starting with "# ", then one NUL byte and NUL
//     padding to a multiple of 4 bytes; stamp and NUL take at most
//     kStampLimit bytes;
//   - the header: 4 ASCII bytes naming the kind of file, u32 format (the
//     kind's own version of what its sections hold), u32 section count,
//     u32 CRC-32 of the section table;
//   - the section table: for each section its u32 offset from the start of
//     the file, u32 length in bytes, u32 type (SectionType) and u32 CRC-32
//     of its bytes;
//   - the sections, in the order of the table, each at a multiple of 4
//     bytes, after the table and within the file. The first is "names", a
//     text section that names every section of the table in its order,
//     itself included.
//
// A text section holds UTF-8 entries separated by "\n" (an empty section
// has none); a bytes section holds bytes the file's kind gives a meaning
// to; u16 and u32 sections hold arrays of those integers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace catalogue_generator {

inline constexpr std::size_t kStampLimit = 4096;

enum class SectionType : std::uint32_t { kText = 1, kBytes = 2, kU16 = 3, kU32 = 4 };

std::uint32_t crc32(std::string_view bytes);

// Appends `value` as `size` little-endian bytes.
void append_little_endian(std::string& out, std::uint64_t value, std::size_t size);

// `value` as a `Field`; throws std::runtime_error naming `file` and `what`
// if it does not fit.
template <typename Field>
Field fitted(std::size_t value, std::string_view file, std::string_view what) {
  if (value > std::numeric_limits<Field>::max()) {
    throw std::runtime_error(std::string(file) + " does not fit: " + std::string(what) + " " + std::to_string(value) +
                             " exceeds " + std::to_string(std::numeric_limits<Field>::max()));
  }
  return static_cast<Field>(value);
}

// The type of a section of `Integer`s, and their bytes.
template <typename Integer>
constexpr SectionType integer_type() {
  static_assert(std::is_unsigned_v<Integer> && (sizeof(Integer) == 2 || sizeof(Integer) == 4));
  return sizeof(Integer) == 2 ? SectionType::kU16 : SectionType::kU32;
}

template <typename Integer>
std::string little_endian(const std::vector<Integer>& values) {
  std::string bytes;
  for (Integer value : values) append_little_endian(bytes, value, sizeof(Integer));
  return bytes;
}

// The entries of a text section, joined by "\n".
template <typename Entries>
std::string joined(const Entries& entries) {
  std::string text;
  bool first = true;
  for (const auto& entry : entries) {
    if (!first) text += '\n';
    first = false;
    text += entry;
  }
  return text;
}

class SectionFileWriter {
 public:
  // `kind` is the 4 bytes of the header; `file` names the file in errors.
  SectionFileWriter(std::string_view kind, std::uint32_t format, std::string_view file);

  void add(std::string_view name, SectionType type, std::string bytes);
  void text(std::string_view name, std::string text) { add(name, SectionType::kText, std::move(text)); }

  template <typename Integer>
  void integers(std::string_view name, const std::vector<Integer>& values) {
    add(name, integer_type<Integer>(), little_endian(values));
  }

  // The whole file, opened by `stamp_text`.
  std::string file(std::string_view stamp_text) const;

 private:
  struct Section {
    std::string name;
    SectionType type;
    std::string bytes;
  };
  std::string kind_;
  std::uint32_t format_;
  std::string file_;
  std::vector<Section> sections_;
};

// A file read back the way the kit and the pure-Python build read it:
// header, table and every checksum checked, sections found by name. Throws
// std::runtime_error naming `file` on any fault.
class SectionFileReader {
 public:
  SectionFileReader(std::string_view bytes, std::string_view kind, std::uint32_t format, std::string_view file);

  // The bytes of the named section, which must be of `type`.
  std::string_view raw(std::string_view name, SectionType type) const;
  // The entries of a text section; an empty section has none.
  std::vector<std::string_view> text(std::string_view name) const;
  // Entry `at` of a u16 or u32 section.
  std::size_t u16(std::string_view name, std::size_t at) const;
  std::size_t u32(std::string_view name, std::size_t at) const;
  // How many integers a u16 or u32 section holds.
  std::size_t count(std::string_view name) const;
  std::size_t sections() const { return sections_.size(); }

 private:
  struct Section {
    std::string_view bytes;
    SectionType type;
  };
  const Section& section(std::string_view name) const;
  std::size_t number(std::string_view name, SectionType type, std::size_t at) const;
  [[noreturn]] void fail(const std::string& what) const;

  std::string file_;
  std::map<std::string, Section, std::less<>> sections_;
};

}  // namespace catalogue_generator
