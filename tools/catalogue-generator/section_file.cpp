/*
 * Writes and reads back a container of named, typed sections with checksums. The writer collects
 * sections through add and lays them out only in file(), which reserves the header checksum and
 * the table, appends the sections while filling in their table entries, and computes the table's
 * checksum last. The reader's constructor goes the other way: it finds the header behind the
 * stamp, checks the table, then each section, and finally ties the names in section 0 to the table
 * by index. Later lookups all pass through section(), and typed access through raw().
 */
#include "section_file.hpp"

#include <algorithm>
#include <array>

namespace catalogue_generator {
namespace {

constexpr std::string_view kNamesSection = "names";
// Kind, format, section count and the table's checksum.
constexpr std::size_t kHeaderBytes = 16;
// Offset, length, type and checksum.
constexpr std::size_t kEntryBytes = 16;

// Pads to a multiple of 4 counted from the start of the string: 5 bytes gain 3, and 8 bytes gain
// none.
void pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

// Does no bounds check, so callers first make sure that `at + size` lies within `bytes`. The cast
// to unsigned char keeps bytes from 0x80 up from being sign-extended into the higher bits.
std::size_t read_little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
  std::size_t value = 0;
  for (std::size_t byte = 0; byte < size; ++byte) {
    value |= std::size_t{static_cast<unsigned char>(bytes[at + byte])} << (8 * byte);
  }
  return value;
}

std::size_t type_size(SectionType type) {
  switch (type) {
    case SectionType::kU16:
      return 2;
    case SectionType::kU32:
      return 4;
    // Text and bytes count in single bytes. Unknown type numbers read from a file also land here;
    // they pass the length check, but raw() refuses them when asked for one of the known types.
    default:
      return 1;
  }
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
  // The table is built once, on the first call. Each entry is the effect of 8 single-bit steps on
  // one byte value, so the loop below can take a whole byte at a time. Empty input gives 0,
  // because the initial and final inversions cancel out.
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> entries{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      entries[n] = c;
    }
    return entries;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (char byte : bytes) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void append_little_endian(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t byte = 0; byte < size; ++byte) out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

SectionFileWriter::SectionFileWriter(std::string_view kind, std::uint32_t format, std::string_view file)
    : kind_(kind), format_(format), file_(file) {
  // The reader compares exactly 4 bytes and expects the format right behind them, so another
  // length would shift the whole header.
  if (kind_.size() != 4) throw std::logic_error("a section file's kind is 4 bytes");
  // Takes the first place in the table with no bytes yet, since the names are complete only when
  // file() runs. It also makes add() refuse another section called "names".
  sections_.push_back({std::string(kNamesSection), SectionType::kText, {}});
}

void SectionFileWriter::add(std::string_view name, SectionType type, std::string bytes) {
  for (const Section& section : sections_) {
    if (section.name == name) throw std::logic_error(file_ + ": section " + std::string(name) + " added twice");
  }
  // Names are stored joined by newlines, so a newline inside one would read back as two names and
  // put the rest out of step with the table.
  if (name.empty() || name.find('\n') != std::string_view::npos) {
    throw std::logic_error(file_ + ": a section name is one line of text");
  }
  sections_.push_back({std::string(name), type, std::move(bytes)});
}

std::string SectionFileWriter::file(std::string_view stamp_text) const {
  std::vector<std::string_view> names;
  names.reserve(sections_.size());
  for (const Section& section : sections_) names.push_back(section.name);
  std::string out(stamp_text);
  // The NUL is added even if the stamp already ends on a multiple of 4: 8 bytes of text become 12,
  // not 8. The reader finds the end of the stamp by this byte.
  out += '\0';
  pad(out);
  if (out.size() > kStampLimit) {
    throw std::runtime_error(file_ + ": the stamp is longer than " + std::to_string(kStampLimit) + " bytes");
  }
  out += kind_;
  append_little_endian(out, format_, 4);
  append_little_endian(out, sections_.size(), 4);
  const std::size_t table_checksum = out.size();
  // The checksum and the table are reserved as zeros first, because their contents depend on
  // section offsets that are known only once the sections are appended.
  out.append(4, '\0');
  const std::size_t table = out.size();
  out.append(kEntryBytes * sections_.size(), '\0');
  const std::string names_text = joined(names);
  for (std::size_t number = 0; number < sections_.size(); ++number) {
    const Section& section = sections_[number];
    const std::string& bytes = number == 0 ? names_text : section.bytes;
    if (bytes.size() % type_size(section.type) != 0) {
      throw std::logic_error(file_ + ": section " + section.name + " is no whole number of its integers");
    }
    // Padding comes before the offset is taken, so the entry points at the section itself. The
    // padding counts in neither its length nor its checksum.
    pad(out);
    std::string entry;
    append_little_endian(entry, fitted<std::uint32_t>(out.size(), file_, "section offset"), 4);
    append_little_endian(entry, fitted<std::uint32_t>(bytes.size(), file_, "section length"), 4);
    append_little_endian(entry, static_cast<std::uint32_t>(section.type), 4);
    append_little_endian(entry, crc32(bytes), 4);
    out.replace(table + kEntryBytes * number, kEntryBytes, entry);
    out += bytes;
  }
  // Called only for its exception: an offset and a length can each fit 32 bits while their sum,
  // the end of the file, does not.
  fitted<std::uint32_t>(out.size(), file_, "file size");
  std::string checksum;
  // Must follow the loop, since it covers the finished table entries.
  append_little_endian(checksum, crc32(std::string_view(out).substr(table, kEntryBytes * sections_.size())), 4);
  out.replace(table_checksum, 4, checksum);
  return out;
}

SectionFileReader::SectionFileReader(std::string_view bytes, std::string_view kind, std::uint32_t format,
                                     std::string_view file)
    : file_(file) {
  const std::size_t nul = bytes.substr(0, kStampLimit).find('\0');
  if (nul == std::string_view::npos) fail("no stamp");
  // Mirrors the writer's NUL and padding: a NUL at 8 or at 11 puts the header at 12.
  const std::size_t header = (nul / 4 + 1) * 4;
  // The size is tested first, so the fixed header fields read below are within the file.
  if (bytes.size() < header + kHeaderBytes || bytes.substr(header, 4) != kind) fail("kind");
  if (read_little_endian(bytes, header + 4, 4) != format) fail("format");
  const std::size_t count = read_little_endian(bytes, header + 8, 4);
  const std::size_t table = header + kHeaderBytes;
  if (count == 0 || bytes.size() < table + kEntryBytes * count) fail("section table cut short");
  if (read_little_endian(bytes, header + 12, 4) != crc32(bytes.substr(table, kEntryBytes * count))) {
    fail("checksum of the section table");
  }
  std::vector<Section> in_table;
  for (std::size_t number = 0; number < count; ++number) {
    const std::size_t entry = table + kEntryBytes * number;
    const std::size_t offset = read_little_endian(bytes, entry, 4);
    const std::size_t length = read_little_endian(bytes, entry + 4, 4);
    const auto type = static_cast<SectionType>(read_little_endian(bytes, entry + 8, 4));
    // Keeps sections clear of the header and table, and makes sure substr returns the full length.
    // An empty section may start right at the end of the file.
    if (offset % 4 != 0 || offset < table + kEntryBytes * count || offset + length > bytes.size()) {
      fail("bounds of section " + std::to_string(number));
    }
    const std::string_view section = bytes.substr(offset, length);
    if (length % type_size(type) != 0) fail("length of section " + std::to_string(number));
    if (read_little_endian(bytes, entry + 12, 4) != crc32(section)) {
      fail("checksum of section " + std::to_string(number));
    }
    // Stores a view, not a copy, so the buffer passed to the constructor must outlive the reader
    // and the views it hands out.
    in_table.push_back({section, type});
  }
  if (in_table[0].type != SectionType::kText) fail("type of the names");
  std::vector<std::string_view> names;
  const std::string_view names_text = in_table[0].bytes;
  // With `<=`, an empty text still gives one empty name, which the comparison with "names" then
  // refuses.
  for (std::size_t start = 0; start <= names_text.size();) {
    const std::size_t end = std::min(names_text.find('\n', start), names_text.size());
    names.push_back(names_text.substr(start, end - start));
    start = end + 1;
  }
  // Equal counts are what allow the loop below to pair names and table entries by index.
  if (names.size() != count || names[0] != kNamesSection) fail("section names");
  for (std::size_t number = 0; number < count; ++number) {
    if (!sections_.emplace(std::string(names[number]), in_table[number]).second) fail("a section named twice");
  }
}

void SectionFileReader::fail(const std::string& what) const {
  throw std::runtime_error("internal check failed in " + file_ + ": " + what);
}

const SectionFileReader::Section& SectionFileReader::section(std::string_view name) const {
  const auto found = sections_.find(name);
  // fail() does not return, so `found` is valid on the next line.
  if (found == sections_.end()) fail("section " + std::string(name) + " is named");
  return found->second;
}

std::string_view SectionFileReader::raw(std::string_view name, SectionType type) const {
  const Section& found = section(name);
  if (found.type != type) fail("type of section " + std::string(name));
  return found.bytes;
}

std::vector<std::string_view> SectionFileReader::text(std::string_view name) const {
  std::vector<std::string_view> entries;
  const std::string_view text = raw(name, SectionType::kText);
  // An empty section gives no entries, so a list holding just one empty string, which joins to the
  // same empty text, also reads back as none.
  for (std::size_t start = 0; !text.empty() && start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::size_t SectionFileReader::number(std::string_view name, SectionType type, std::size_t at) const {
  const std::string_view bytes = raw(name, type);
  const std::size_t size = type_size(type);
  // In a u16 section of 6 bytes, entry 2 ends at byte 6 and is allowed, while entry 3 would end at
  // 8 and fails.
  if ((at + 1) * size > bytes.size()) fail("entry " + std::to_string(at) + " of section " + std::string(name));
  return read_little_endian(bytes, at * size, size);
}

std::size_t SectionFileReader::u16(std::string_view name, std::size_t at) const {
  return number(name, SectionType::kU16, at);
}

std::size_t SectionFileReader::u32(std::string_view name, std::size_t at) const {
  return number(name, SectionType::kU32, at);
}

std::size_t SectionFileReader::count(std::string_view name) const {
  const Section& found = section(name);
  // Does not check the type: for a text or bytes section this is the number of bytes, not of
  // entries.
  return found.bytes.size() / type_size(found.type);
}

}  // namespace catalogue_generator
