#include "pure_catalogue.hpp"

#include <array>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "svg_layout.hpp"

namespace catalogue_generator {
namespace {

using Section = PureSection;
constexpr std::size_t kSections = static_cast<std::size_t>(Section::kCount);
// Format and section count come before the section table.
constexpr std::size_t kHeaderWords = 2;

void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("internal check failed in the pure-Python catalogue: " + what);
}

template <typename Field>
Field fitted(std::size_t value, const char* what) {
  if (value > std::numeric_limits<Field>::max()) {
    throw std::runtime_error(std::string("the pure-Python catalogue does not fit: ") + what + " " +
                             std::to_string(value) + " exceeds " +
                             std::to_string(std::numeric_limits<Field>::max()));
  }
  return static_cast<Field>(value);
}

// Writes and reads the file's numbers, all little-endian.
void put(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t byte = 0; byte < size; ++byte) out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

std::size_t get(std::string_view bytes, std::size_t at, std::size_t size) {
  check(at + size <= bytes.size(), "number within its section");
  std::size_t value = 0;
  for (std::size_t byte = 0; byte < size; ++byte) {
    value |= std::size_t{static_cast<unsigned char>(bytes[at + byte])} << (8 * byte);
  }
  return value;
}

std::string joined(const std::vector<std::string_view>& entries) {
  std::string text;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += '\n';
    text += entries[i];
  }
  return text;
}

std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> entries;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

std::string packed(const std::array<std::string, kSections>& sections, const std::string& stamp_text) {
  const auto pad = [](std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); };
  std::string out = stamp_text;
  out += '\0';
  pad(out);
  const std::size_t table = out.size() + 4 * kHeaderWords;
  put(out, kPureCatalogueFormat, 4);
  put(out, kSections, 4);
  out.append(8 * kSections, '\0');
  for (std::size_t section = 0; section < kSections; ++section) {
    pad(out);
    std::string entry;
    put(entry, fitted<std::uint32_t>(out.size(), "section offset"), 4);
    put(entry, fitted<std::uint32_t>(sections[section].size(), "section length"), 4);
    out.replace(table + 8 * section, 8, entry);
    out += sections[section];
  }
  fitted<std::uint32_t>(out.size(), "file size");
  return out;
}

// The file's sections, found the way the pure-Python module finds them.
std::array<std::string_view, kSections> unpacked(std::string_view file) {
  const std::size_t header = (file.find('\0') / 4 + 1) * 4;
  check(get(file, header, 4) == kPureCatalogueFormat && get(file, header + 4, 4) == kSections,
        "format and section count");
  std::array<std::string_view, kSections> sections;
  for (std::size_t section = 0; section < kSections; ++section) {
    const std::size_t entry = header + 4 * kHeaderWords + 8 * section;
    const std::size_t offset = get(file, entry, 4);
    check(offset % 4 == 0 && offset + get(file, entry + 4, 4) <= file.size(), "section bounds");
    sections[section] = file.substr(offset, get(file, entry + 4, 4));
  }
  return sections;
}

std::size_t index(Section section) { return static_cast<std::size_t>(section); }

}  // namespace

std::string build_pure_catalogue(const Catalogue& catalogue, const std::string& stamp_text) {
  const std::vector<SourceIcon>& icons = catalogue.icons;
  const std::size_t count = icons.size();
  check(catalogue.records.size() == count, "a record for every icon");
  const std::string_view label_pool = catalogue.label_pool;
  const auto label = [&](std::size_t number) {
    const tessivar::Label& entry = catalogue.labels.at(number);
    return label_pool.substr(entry.offset, entry.length);
  };
  // Label 0 is the empty text, the versions follow it and the authors them.
  const std::size_t first_author = 1 + catalogue.version_count;
  std::vector<std::string_view> versions, authors, slugs, messages;
  for (std::size_t number = 1; number < first_author; ++number) versions.push_back(label(number));
  for (std::size_t number = first_author; number < first_author + catalogue.author_count; ++number) {
    authors.push_back(label(number));
  }

  std::array<std::string, kSections> sections;
  std::vector<std::string> message_texts;
  std::size_t slug_start = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const SourceIcon& icon = icons[position];
    const tessivar::Icon& record = catalogue.records[position];
    slugs.push_back(icon.slug);
    put(sections[index(Section::kSlugStarts)], fitted<std::uint32_t>(slug_start, "slug start"), 4);
    slug_start += icon.slug.size() + 1;
    put(sections[index(Section::kSvgStarts)], record.svg_offset, 4);
    put(sections[index(Section::kVersionOf)], fitted<std::uint16_t>(record.version_label - 1, "version"), 2);
    put(sections[index(Section::kAuthorOf)], fitted<std::uint16_t>(record.author_label - first_author, "author"), 2);
    if (icon.deprecated) {
      put(sections[index(Section::kDeprecated)], fitted<std::uint16_t>(position, "position"), 2);
      message_texts.push_back(deprecation_message(icon.slug));
    }
  }
  put(sections[index(Section::kSvgStarts)], fitted<std::uint32_t>(catalogue.svg_pool.size(), "SVG text"), 4);
  put(sections[index(Section::kSlugStarts)], fitted<std::uint32_t>(slug_start, "slug start"), 4);
  for (const std::string& message : message_texts) messages.push_back(message);
  sections[index(Section::kSlugs)] = joined(slugs);
  sections[index(Section::kVersions)] = joined(versions);
  sections[index(Section::kAuthors)] = joined(authors);
  sections[index(Section::kMessages)] = joined(messages);
  sections[index(Section::kSvg)] = catalogue.svg_pool;
  std::string file = packed(sections, stamp_text);

  // Read every icon back as the module does and compare it with its source.
  const std::array<std::string_view, kSections> read = unpacked(file);
  const std::vector<std::string_view> read_slugs = split(read[index(Section::kSlugs)]);
  const std::vector<std::string_view> read_versions = split(read[index(Section::kVersions)]);
  const std::vector<std::string_view> read_authors = split(read[index(Section::kAuthors)]);
  const std::vector<std::string_view> read_messages = split(read[index(Section::kMessages)]);
  const std::string_view svg_pool = read[index(Section::kSvg)];
  check(read_slugs.size() == count, "slug count");
  const auto number = [&](Section section, std::size_t at, std::size_t size) {
    return get(read[index(section)], at * size, size);
  };
  std::size_t deprecated = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const SourceIcon& icon = icons[position];
    const std::size_t start = number(Section::kSvgStarts, position, 4);
    const std::size_t end = number(Section::kSvgStarts, position + 1, 4);
    check(start <= end && end <= svg_pool.size(), "SVG bounds of " + icon.slug);
    const std::string_view svg = svg_pool.substr(start, end - start);
    check(svg == svg_text(icon), "SVG text of " + icon.slug);
    check(read_slugs[position] == icon.slug, "slug of " + icon.slug);
    const std::size_t slug_at = number(Section::kSlugStarts, position, 4);
    check(read[index(Section::kSlugs)].substr(slug_at, number(Section::kSlugStarts, position + 1, 4) - 1 - slug_at) ==
              icon.slug,
          "slug start of " + icon.slug);
    check(svg.substr(tessivar::svg_layout::kSlugOffset, icon.slug.size()) == icon.slug,
          "slug inside the SVG text of " + icon.slug);
    check(read_versions.at(number(Section::kVersionOf, position, 2)) == icon.version, "version of " + icon.slug);
    check(read_authors.at(number(Section::kAuthorOf, position, 2)) == icon.author, "author of " + icon.slug);
    const bool listed = deprecated * 2 < read[index(Section::kDeprecated)].size() &&
                        number(Section::kDeprecated, deprecated, 2) == position;
    check(listed == icon.deprecated, "deprecation of " + icon.slug);
    if (listed) {
      check(read_messages.at(deprecated) == deprecation_message(icon.slug), "deprecation message of " + icon.slug);
      ++deprecated;
    }
  }
  const std::size_t message_count = read[index(Section::kMessages)].empty() ? 0 : read_messages.size();
  check(deprecated * 2 == read[index(Section::kDeprecated)].size() && deprecated == message_count,
        "every deprecated icon listed once");
  check(number(Section::kSvgStarts, count, 4) == svg_pool.size(), "end of the SVG texts");
  return file;
}

}  // namespace catalogue_generator
