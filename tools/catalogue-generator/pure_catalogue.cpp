/*
 * Packs the laid-out catalogue into the bytes of one section file and proves them before handing
 * them over. A first pass over the icons gathers one column per property, all indexed by catalogue
 * position, and SectionFileWriter joins the columns into a file. A second pass opens those bytes
 * with SectionFileReader and compares each icon with its SourceIcon, not with the columns, so a
 * mistake in the layout or in the columns is caught as well as one in the writing. The first
 * mismatch throws, and the caller gets no file.
 */
#include "pure_catalogue.hpp"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "section_file.hpp"
#include "svg_layout.hpp"

namespace catalogue_generator {
namespace {

constexpr std::string_view kFile = "the pure-Python catalogue";

// Throws rather than asserts, so the checks also run in builds with NDEBUG defined.
void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("internal check failed in the pure-Python catalogue: " + what);
}

}  // namespace

std::string build_pure_catalogue(const Catalogue& catalogue, const std::string& stamp_text) {
  const std::vector<SourceIcon>& icons = catalogue.icons;
  const std::size_t count = icons.size();
  // The loop below indexes records by icon position, so the sizes must agree before it starts.
  check(catalogue.records.size() == count, "a record for every icon");
  // Held as a view so that substr yields views into the catalogue's own pool; the version and
  // author lists rely on those bytes staying in place.
  const std::string_view label_pool = catalogue.label_pool;
  const auto label = [&](std::size_t number) {
    const tessivar::Label& entry = catalogue.labels.at(number);
    return label_pool.substr(entry.offset, entry.length);
  };
  // Label 0 is the empty text, the versions follow it and the authors them.
  const std::size_t first_author = 1 + catalogue.version_count;
  std::vector<std::string_view> versions, authors, slugs;
  // With three versions first_author is 4: labels 1 to 3 are the versions and the authors start at
  // label 4.
  for (std::size_t number = 1; number < first_author; ++number) versions.push_back(label(number));
  for (std::size_t number = first_author; number < first_author + catalogue.author_count; ++number) {
    authors.push_back(label(number));
  }

  std::vector<std::uint32_t> slug_starts, svg_starts;
  std::vector<std::uint16_t> version_of, author_of, deprecated;
  std::vector<std::string> messages;
  std::size_t slug_start = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const SourceIcon& icon = icons[position];
    const tessivar::Icon& record = catalogue.records[position];
    slugs.push_back(icon.slug);
    slug_starts.push_back(fitted<std::uint32_t>(slug_start, kFile, "slug start"));
    // The extra one is the separator between joined slugs. For "ab" and "cde" the starts are 0 and
    // 3, and the closing entry is 7, one past the text's length of 6.
    slug_start += icon.slug.size() + 1;
    svg_starts.push_back(record.svg_offset);
    version_of.push_back(fitted<std::uint16_t>(record.version_label - 1, kFile, "version"));
    // Label numbers become numbers within their own list, so the first author is 0. A label below
    // first_author would wrap round to a huge number, which fitted refuses.
    author_of.push_back(fitted<std::uint16_t>(record.author_label - first_author, kFile, "author"));
    // The two lists grow together, so entry n of messages belongs to entry n of deprecated.
    // Walking the icons in order keeps the positions ascending, which the check below depends on.
    if (icon.deprecated) {
      deprecated.push_back(fitted<std::uint16_t>(position, kFile, "position"));
      messages.push_back(deprecation_message(icon.slug));
    }
  }
  // One closing entry for each table of starts lets a reader find the end of icon i at entry i +
  // 1, with no special case for the last icon.
  svg_starts.push_back(fitted<std::uint32_t>(catalogue.svg_pool.size(), kFile, "SVG text"));
  slug_starts.push_back(fitted<std::uint32_t>(slug_start, kFile, "slug start"));
  SectionFileWriter writer(kPureCatalogueKind, kPureCatalogueFormat, kFile);
  writer.text("slugs", joined(slugs));
  writer.integers("slug_starts", slug_starts);
  writer.integers("svg_starts", svg_starts);
  writer.text("versions", joined(versions));
  writer.integers("version_of", version_of);
  writer.text("authors", joined(authors));
  writer.integers("author_of", author_of);
  writer.integers("deprecated", deprecated);
  writer.text("messages", joined(messages));
  writer.add("svg", SectionType::kBytes, catalogue.svg_pool);
  std::string file = writer.file(stamp_text);

  // Read every icon back as the module does and compare it with its source.
  const SectionFileReader read(file, kPureCatalogueKind, kPureCatalogueFormat, kFile);
  const std::vector<std::string_view> read_slugs = read.text("slugs");
  const std::vector<std::string_view> read_versions = read.text("versions");
  const std::vector<std::string_view> read_authors = read.text("authors");
  const std::vector<std::string_view> read_messages = read.text("messages");
  const std::string_view slug_text = read.raw("slugs", SectionType::kText);
  const std::string_view svg_pool = read.raw("svg", SectionType::kBytes);
  check(read_slugs.size() == count, "slug count");
  std::size_t listed_deprecated = 0;
  for (std::size_t position = 0; position < count; ++position) {
    const SourceIcon& icon = icons[position];
    const std::size_t start = read.u32("svg_starts", position);
    const std::size_t end = read.u32("svg_starts", position + 1);
    // The bounds are checked before the subtraction, because an end below its start would wrap
    // round to a very large length.
    check(start <= end && end <= svg_pool.size(), "SVG bounds of " + icon.slug);
    const std::string_view svg = svg_pool.substr(start, end - start);
    // The expected text is made afresh from the source icon, so this tests the shared pool and its
    // offsets too.
    check(svg == svg_text(icon), "SVG text of " + icon.slug);
    check(read_slugs[position] == icon.slug, "slug of " + icon.slug);
    const std::size_t slug_at = read.u32("slug_starts", position);
    // Taking one off the next start drops the separator: starts 0 and 3 give a length of 2, which
    // is "ab".
    check(slug_text.substr(slug_at, read.u32("slug_starts", position + 1) - 1 - slug_at) == icon.slug,
          "slug start of " + icon.slug);
    check(svg.substr(tessivar::svg_layout::kSlugOffset, icon.slug.size()) == icon.slug,
          "slug inside the SVG text of " + icon.slug);
    check(read_versions.at(read.u16("version_of", position)) == icon.version, "version of " + icon.slug);
    check(read_authors.at(read.u16("author_of", position)) == icon.author, "author of " + icon.slug);
    // Walks the ascending deprecated list alongside the icons. The count is tested first so that
    // nothing is read past the end of the list, and the cursor moves on only when its entry equals
    // the current position.
    const bool listed =
        listed_deprecated < read.count("deprecated") && read.u16("deprecated", listed_deprecated) == position;
    check(listed == icon.deprecated, "deprecation of " + icon.slug);
    if (listed) {
      check(read_messages.at(listed_deprecated) == deprecation_message(icon.slug),
            "deprecation message of " + icon.slug);
      ++listed_deprecated;
    }
  }
  // A stray, repeated or out-of-order entry stops the cursor, so it would never reach the end of
  // the list. This catches such leftovers and surplus messages.
  check(listed_deprecated == read.count("deprecated") && listed_deprecated == read_messages.size(),
        "every deprecated icon listed once");
  // The loop only showed that each end lies within the pool; this shows that no bytes are left
  // over after the last icon.
  check(read.u32("svg_starts", count) == svg_pool.size(), "end of the SVG texts");
  return file;
}

}  // namespace catalogue_generator
