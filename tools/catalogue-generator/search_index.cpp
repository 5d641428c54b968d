#include "search_index.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <string_view>

namespace catalogue_generator {
namespace {

using Section = SearchSection;
constexpr std::size_t kSections = static_cast<std::size_t>(Section::kCount);

void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("internal check failed in the search index: " + what);
}

std::uint16_t small(std::size_t value, const char* what) {
  if (value > std::numeric_limits<std::uint16_t>::max()) {
    throw std::runtime_error(std::string("the search index does not fit: ") + what + " " + std::to_string(value) +
                             " exceeds 65535");
  }
  return static_cast<std::uint16_t>(value);
}

std::uint32_t crc32(std::string_view text) {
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
  for (char byte : text) c = table[(c ^ static_cast<unsigned char>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Appends `value` as `size` little-endian bytes.
void append_little_endian(std::string& out, std::uint64_t value, std::size_t size) {
  for (std::size_t byte = 0; byte < size; ++byte) out += static_cast<char>((value >> (8 * byte)) & 0xFF);
}

// The `size` little-endian bytes of `bytes` from `at` as a number.
std::size_t read_little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
  check(at + size <= bytes.size(), "number read back within its bytes");
  std::size_t value = 0;
  for (std::size_t byte = 0; byte < size; ++byte) {
    value |= std::size_t{static_cast<unsigned char>(bytes[at + byte])} << (8 * byte);
  }
  return value;
}

// The lower-case words of a text: its runs of ASCII letters and digits.
std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      words.back() += c;
    } else if (!words.back().empty()) {
      words.emplace_back();
    }
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

// Everything left of `word` after deleting up to `deletions` of its letters,
// the word itself included.
std::set<std::string> deletion_variants(const std::string& word, std::size_t deletions) {
  std::set<std::string> variants{word};
  std::set<std::string> frontier{word};
  for (std::size_t round = 0; round < deletions; ++round) {
    std::set<std::string> next;
    for (const std::string& variant : frontier) {
      for (std::size_t at = 0; at < variant.size(); ++at) next.insert(variant.substr(0, at) + variant.substr(at + 1));
    }
    variants.insert(next.begin(), next.end());
    frontier = std::move(next);
  }
  return variants;
}

// Lists of ranks (or other numbers), packed as starts and entries.
struct Lists {
  std::vector<std::uint32_t> starts{0};
  std::vector<std::uint16_t> entries;

  void add(const std::vector<std::uint16_t>& list) {
    entries.insert(entries.end(), list.begin(), list.end());
    starts.push_back(static_cast<std::uint32_t>(entries.size()));
  }
};

std::vector<std::uint16_t> ascending(std::vector<std::uint16_t> list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

template <typename Keyed>
std::string joined_keys(const Keyed& map) {
  std::string text;
  for (const auto& [key, value] : map) {
    if (!text.empty()) text += '\n';
    text += key;
  }
  return text;
}

class Packer {
 public:
  void text(Section section, std::string_view text) { sections_[index(section)] = std::string(text); }

  template <typename Integer>
  void integers(Section section, const std::vector<Integer>& values) {
    static_assert(std::is_unsigned_v<Integer>);
    std::string& bytes = sections_[index(section)];
    for (Integer value : values) append_little_endian(bytes, value, sizeof(Integer));
  }

  void lists(Section starts, Section entries, const Lists& lists) {
    integers(starts, lists.starts);
    integers(entries, lists.entries);
  }

  std::string file(const std::string& stamp_text) const {
    std::string out = stamp_text;
    out += '\0';
    pad(out);
    const std::size_t table = out.size();
    append_little_endian(out, kSearchIndexFormat, 4);
    append_little_endian(out, kSections, 4);
    out.append(8 * kSections, '\0');
    for (std::size_t section = 0; section < kSections; ++section) {
      pad(out);
      check(out.size() <= std::numeric_limits<std::uint32_t>::max() - sections_[section].size(), "file size");
      std::string entry;
      append_little_endian(entry, out.size(), 4);
      append_little_endian(entry, sections_[section].size(), 4);
      out.replace(table + 8 + 8 * section, 8, entry);
      out += sections_[section];
    }
    return out;
  }

 private:
  static std::size_t index(Section section) { return static_cast<std::size_t>(section); }
  static void pad(std::string& out) { out.append((4 - out.size() % 4) % 4, '\0'); }

  std::array<std::string, kSections> sections_;
};

// The file read back the way the kit reads it.
class Unpacker {
 public:
  explicit Unpacker(std::string_view file) : file_(file) {
    const std::size_t table = (file.find('\0') / 4 + 1) * 4;
    check(u32(table) == kSearchIndexFormat && u32(table + 4) == kSections, "format and section count");
    for (std::size_t section = 0; section < kSections; ++section) {
      const std::size_t offset = u32(table + 8 + 8 * section);
      check(offset % 4 == 0, "section alignment");
      sections_[section] = file.substr(offset, u32(table + 12 + 8 * section));
    }
  }

  std::vector<std::string_view> text(Section section) const {
    std::vector<std::string_view> entries;
    const std::string_view text = sections_[static_cast<std::size_t>(section)];
    for (std::size_t start = 0; start <= text.size();) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      entries.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return entries;
  }

  std::size_t u16(Section section, std::size_t at) const { return number(section, at, 2); }
  std::size_t u32(Section section, std::size_t at) const { return number(section, at, 4); }

  // The entries of list `list` of a list of lists.
  std::vector<std::size_t> list(Section starts, Section entries, std::size_t list) const {
    std::vector<std::size_t> out;
    for (std::size_t at = u32(starts, list); at < u32(starts, list + 1); ++at) out.push_back(u16(entries, at));
    return out;
  }

 private:
  std::size_t u32(std::size_t at) const { return read_little_endian(file_, at, 4); }

  std::size_t number(Section section, std::size_t at, std::size_t size) const {
    return read_little_endian(sections_[static_cast<std::size_t>(section)], at * size, size);
  }

  std::string_view file_;
  std::array<std::string_view, kSections> sections_;
};

}  // namespace

std::size_t typo_deletions(std::size_t letters) { return letters >= 8 ? 2 : letters >= 4 ? 1 : 0; }

SearchIndex build_search_index(const Catalogue& catalogue, const std::vector<IconTerms>& terms,
                               const std::string& stamp_text) {
  const std::vector<SourceIcon>& icons = catalogue.icons;
  const std::size_t count = icons.size();
  check(terms.size() == count, "terms for every icon");
  small(count, "icon count");

  // Ranks: catalogue positions in rank order, and the rank of each position.
  std::vector<std::size_t> by_rank(count);
  for (std::size_t position = 0; position < count; ++position) by_rank[position] = position;
  const auto is_variant = [&](std::size_t position) { return terms[position].base != position; };
  std::sort(by_rank.begin(), by_rank.end(), [&](std::size_t a, std::size_t b) {
    const std::string& slug_a = icons[a].slug;
    const std::string& slug_b = icons[b].slug;
    if (is_variant(a) != is_variant(b)) return !is_variant(a);
    if (slug_a.size() != slug_b.size()) return slug_a.size() < slug_b.size();
    return slug_a < slug_b;
  });
  std::vector<std::uint16_t> rank_of(count);
  for (std::size_t rank = 0; rank < count; ++rank) rank_of[by_rank[rank]] = static_cast<std::uint16_t>(rank);

  std::map<std::string, std::uint16_t> authors;
  std::map<std::string, std::vector<std::uint16_t>> aliases, categories;
  // For each word, the icons that have it in their slug, aliases and category names.
  std::map<std::string, std::array<std::vector<std::uint16_t>, 3>> words;
  for (std::size_t position = 0; position < count; ++position) {
    const std::uint16_t rank = rank_of[position];
    authors.emplace(icons[position].author, 0);
    for (const std::string& word : words_of(icons[position].slug)) words[word][0].push_back(rank);
    for (const std::string& alias : terms[position].aliases) {
      aliases[alias].push_back(rank);
      for (const std::string& word : words_of(alias)) words[word][1].push_back(rank);
    }
    for (const std::string& category : terms[position].categories) {
      categories[category].push_back(rank);
      for (const std::string& word : words_of(category)) words[word][2].push_back(rank);
    }
  }
  const auto number_in_order = [](auto& map) {
    std::map<std::string, std::uint16_t> numbers;
    for (const auto& entry : map) numbers.emplace(entry.first, small(numbers.size(), "entry number"));
    return numbers;
  };
  authors = number_in_order(authors);
  const std::map<std::string, std::uint16_t> alias_numbers = number_in_order(aliases);
  const std::map<std::string, std::uint16_t> category_numbers = number_in_order(categories);

  Packer packer;
  std::string slugs;
  std::vector<std::uint16_t> author_of(count), deprecated, base_of(count);
  Lists icon_aliases, icon_categories;
  for (std::size_t rank = 0; rank < count; ++rank) {
    const std::size_t position = by_rank[rank];
    const SourceIcon& icon = icons[position];
    if (rank > 0) slugs += '\n';
    slugs += icon.slug;
    author_of[rank] = authors.at(icon.author);
    if (icon.deprecated) deprecated.push_back(static_cast<std::uint16_t>(rank));
    base_of[rank] = rank_of[terms[position].base];
    std::vector<std::uint16_t> alias_list, category_list;
    for (const std::string& alias : terms[position].aliases) alias_list.push_back(alias_numbers.at(alias));
    for (const std::string& category : terms[position].categories) {
      category_list.push_back(category_numbers.at(category));
    }
    icon_aliases.add(alias_list);
    icon_categories.add(category_list);
  }

  // Natural order: every icon that is its own base, by slug, each followed
  // by its variants in the same order, depth first.
  std::vector<std::vector<std::size_t>> variants(count);
  std::vector<std::size_t> roots;
  for (std::size_t position = 0; position < count; ++position) {
    (is_variant(position) ? variants[terms[position].base] : roots).push_back(position);
  }
  const auto by_slug = [&](std::size_t a, std::size_t b) { return icons[a].slug < icons[b].slug; };
  std::sort(roots.begin(), roots.end(), by_slug);
  std::vector<std::uint16_t> natural_order, variant_count(count);
  const std::function<void(std::size_t)> visit = [&](std::size_t position) {
    const std::size_t first = natural_order.size();
    natural_order.push_back(rank_of[position]);
    std::sort(variants[position].begin(), variants[position].end(), by_slug);
    for (std::size_t variant : variants[position]) visit(variant);
    variant_count[rank_of[position]] = small(natural_order.size() - first - 1, "variant count");
  };
  for (std::size_t root : roots) visit(root);
  check(natural_order.size() == count, "natural order holds every icon");

  Lists alias_icons, category_icons, word_icons[3];
  for (const auto& [alias, ranks] : aliases) alias_icons.add(ascending(ranks));
  for (const auto& [category, ranks] : categories) category_icons.add(ascending(ranks));
  std::vector<std::pair<std::uint32_t, std::uint16_t>> typo_keys;
  std::uint16_t word_number = 0;
  for (const auto& [word, kinds] : words) {
    for (std::size_t kind = 0; kind < 3; ++kind) word_icons[kind].add(ascending(kinds[kind]));
    if (word.size() >= 3) {
      for (const std::string& variant : deletion_variants(word, typo_deletions(word.size()))) {
        typo_keys.emplace_back(crc32(variant), word_number);
      }
    }
    word_number = small(word_number + std::size_t{1}, "word number");
  }
  std::sort(typo_keys.begin(), typo_keys.end());
  typo_keys.erase(std::unique(typo_keys.begin(), typo_keys.end()), typo_keys.end());
  std::vector<std::uint32_t> typo_hashes;
  std::vector<std::uint16_t> typo_words;
  for (const auto& [hash, word] : typo_keys) {
    typo_hashes.push_back(hash);
    typo_words.push_back(word);
  }

  packer.text(Section::kSlugs, slugs);
  packer.text(Section::kAuthors, joined_keys(authors));
  packer.integers(Section::kAuthorOf, author_of);
  packer.integers(Section::kDeprecated, deprecated);
  packer.integers(Section::kBaseOf, base_of);
  packer.integers(Section::kNaturalOrder, natural_order);
  packer.integers(Section::kVariantCount, variant_count);
  packer.text(Section::kAliases, joined_keys(aliases));
  packer.lists(Section::kAliasIconStarts, Section::kAliasIcons, alias_icons);
  packer.lists(Section::kIconAliasStarts, Section::kIconAliases, icon_aliases);
  packer.text(Section::kCategories, joined_keys(categories));
  packer.lists(Section::kCategoryIconStarts, Section::kCategoryIcons, category_icons);
  packer.lists(Section::kIconCategoryStarts, Section::kIconCategories, icon_categories);
  packer.text(Section::kWords, joined_keys(words));
  packer.lists(Section::kSlugWordStarts, Section::kSlugWordIcons, word_icons[0]);
  packer.lists(Section::kAliasWordStarts, Section::kAliasWordIcons, word_icons[1]);
  packer.lists(Section::kCategoryWordStarts, Section::kCategoryWordIcons, word_icons[2]);
  packer.integers(Section::kTypoKeys, typo_hashes);
  packer.integers(Section::kTypoWords, typo_words);

  SearchIndex index;
  index.bytes = packer.file(stamp_text);
  index.words = words.size();
  index.aliases = aliases.size();
  index.categories = categories.size();
  index.typo_keys = typo_keys.size();

  // Read every icon's entries back and compare them with its source.
  const Unpacker read(index.bytes);
  const std::vector<std::string_view> read_slugs = read.text(Section::kSlugs);
  const std::vector<std::string_view> read_authors = read.text(Section::kAuthors);
  const std::vector<std::string_view> read_aliases = read.text(Section::kAliases);
  const std::vector<std::string_view> read_categories = read.text(Section::kCategories);
  const std::vector<std::string_view> read_words = read.text(Section::kWords);
  check(read_slugs.size() == count && read_words.size() == words.size(), "entry counts");
  const auto has_icon = [&](Section starts, Section entries, std::string_view word, std::size_t rank) {
    const auto found = std::lower_bound(read_words.begin(), read_words.end(), word);
    check(found != read_words.end() && *found == word, "word " + std::string(word) + " is listed");
    const std::vector<std::size_t> ranks = read.list(starts, entries, found - read_words.begin());
    return std::binary_search(ranks.begin(), ranks.end(), rank);
  };
  for (std::size_t rank = 0; rank < count; ++rank) {
    const std::size_t position = by_rank[rank];
    const SourceIcon& icon = icons[position];
    const IconTerms& icon_terms = terms[position];
    check(read_slugs[rank] == icon.slug, "slug of rank " + std::to_string(rank));
    check(read_authors.at(read.u16(Section::kAuthorOf, rank)) == icon.author, "author of " + icon.slug);
    check(read_slugs.at(read.u16(Section::kBaseOf, rank)) == icons[icon_terms.base].slug, "base of " + icon.slug);
    const std::vector<std::size_t> alias_list = read.list(Section::kIconAliasStarts, Section::kIconAliases, rank);
    check(alias_list.size() == icon_terms.aliases.size(), "alias count of " + icon.slug);
    for (std::size_t i = 0; i < alias_list.size(); ++i) {
      check(read_aliases.at(alias_list[i]) == icon_terms.aliases[i], "alias of " + icon.slug);
      const std::vector<std::size_t> holders = read.list(Section::kAliasIconStarts, Section::kAliasIcons, alias_list[i]);
      check(std::binary_search(holders.begin(), holders.end(), rank), "icons of an alias of " + icon.slug);
      for (const std::string& word : words_of(icon_terms.aliases[i])) {
        check(has_icon(Section::kAliasWordStarts, Section::kAliasWordIcons, word, rank), "alias word of " + icon.slug);
      }
    }
    const std::vector<std::size_t> category_list =
        read.list(Section::kIconCategoryStarts, Section::kIconCategories, rank);
    check(category_list.size() == icon_terms.categories.size(), "category count of " + icon.slug);
    for (std::size_t i = 0; i < category_list.size(); ++i) {
      check(read_categories.at(category_list[i]) == icon_terms.categories[i], "category of " + icon.slug);
      for (const std::string& word : words_of(icon_terms.categories[i])) {
        check(has_icon(Section::kCategoryWordStarts, Section::kCategoryWordIcons, word, rank),
              "category word of " + icon.slug);
      }
    }
    for (const std::string& word : words_of(icon.slug)) {
      check(has_icon(Section::kSlugWordStarts, Section::kSlugWordIcons, word, rank), "slug word of " + icon.slug);
    }
  }
  check(read_categories.size() == categories.size() && read_aliases.size() == aliases.size(), "table sizes");
  std::vector<bool> placed(count, false);
  for (std::size_t at = 0; at < count; ++at) {
    const std::size_t rank = read.u16(Section::kNaturalOrder, at);
    check(!placed.at(rank), "natural order holds each icon once");
    placed[rank] = true;
    for (std::size_t next = at + 1; next <= at + read.u16(Section::kVariantCount, rank); ++next) {
      std::size_t up = read.u16(Section::kNaturalOrder, next);
      while (up != rank && read.u16(Section::kBaseOf, up) != up) up = read.u16(Section::kBaseOf, up);
      check(up == rank, "variants follow their base in natural order");
    }
  }
  std::size_t read_deprecated = 0;
  for (std::size_t rank = 0; rank < count; ++rank) {
    if (!icons[by_rank[rank]].deprecated) continue;
    check(read.u16(Section::kDeprecated, read_deprecated++) == rank, "deprecated icons");
  }
  check(read_deprecated == catalogue.deprecated_count, "deprecated count");
  return index;
}

}  // namespace catalogue_generator
