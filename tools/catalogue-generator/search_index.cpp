/*
 * Turns the catalogue, its search terms, the vocabulary and a list of English words into the bytes
 * of one section file, then decodes those bytes and compares them with the input. Icons arrive at
 * catalogue positions and are renumbered by rank first, because the icon lists that follow store
 * ranks. Ranks are gathered in sorted maps keyed by alias, category and word, and the place of a
 * key in its map becomes its number in the file. Packer collects the finished arrays and texts by
 * section and writes them in section order; Unpacker serves the comparison afterwards. A number
 * too large for its 16-bit field or a failed comparison throws instead of returning an index.
 */
#include "search_index.hpp"

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

#include "catalogue_reader.hpp"
#include "english_stem.hpp"
#include "search_corrections.hpp"
#include "section_file.hpp"

namespace catalogue_generator {
namespace {

using Section = SearchSection;
// kCount stands after the last real section, so its value is the number of sections, the section
// of names included.
constexpr std::size_t kSections = static_cast<std::size_t>(Section::kCount);
constexpr std::string_view kFile = "the search index";

// Reports a broken assumption of the builder as std::runtime_error, apart from the InputError used
// for bad lines of an input text. It is an ordinary function, so its arguments are evaluated
// whether or not the condition holds.
void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("internal check failed in the search index: " + what);
}

// Narrows to the 16-bit width of the file's entries: 65535 passes and 65536 throws, where a bare
// cast would silently wrap it to 0.
std::uint16_t small(std::size_t value, const char* what) {
  if (value > std::numeric_limits<std::uint16_t>::max()) {
    throw std::runtime_error(std::string("the search index does not fit: ") + what + " " + std::to_string(value) +
                             " exceeds 65535");
  }
  return static_cast<std::uint16_t>(value);
}

// Everything left of `word` after deleting up to `deletions` of its letters,
// the word itself included.
std::set<std::string> deletion_variants(const std::string& word, std::size_t deletions) {
  std::set<std::string> variants{word};
  // The frontier holds the strings with exactly `round` letters deleted, so each round deletes one
  // more letter from those alone. The sets merge equal results: "noon" with one deletion gives
  // "noon", "oon", "non" and "noo". An empty string has no letter to delete and adds nothing.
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
  // List i spans entries[starts[i]] up to, but not including, entries[starts[i + 1]]. The leading
  // 0 makes this hold for the first list too: adding {5, 9}, {} and {7} gives starts 0, 2, 2, 3
  // and entries 5, 9, 7.
  std::vector<std::uint32_t> starts{0};
  std::vector<std::uint16_t> entries;

  // Lists get their numbers from the order of these calls, so a list must be added even when it is
  // empty, or the later ones would shift.
  void add(const std::vector<std::uint16_t>& list) {
    entries.insert(entries.end(), list.begin(), list.end());
    starts.push_back(static_cast<std::uint32_t>(entries.size()));
  }
};

// Sorts first because std::unique drops equal neighbours only. Repeats do occur: two aliases of
// one icon that share a word file the icon's rank under that word twice.
std::vector<std::uint16_t> ascending(std::vector<std::uint16_t> list) {
  std::sort(list.begin(), list.end());
  list.erase(std::unique(list.begin(), list.end()), list.end());
  return list;
}

// Takes the keys in the map's own order, which is the order number_in_order counts in, so entry n
// of the text is the key with number n.
template <typename Keyed>
std::string joined_keys(const Keyed& map) {
  std::vector<std::string> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  return joined(keys);
}

// The sections, each with its type, written in the order of SearchSection
// under the names of kSearchSectionNames.
class Packer {
 public:
  // Fills the slot of its section, so sections may be set in any order; a second call for the same
  // section would replace the first.
  void text(Section section, std::string text) { sections_[index(section)] = {SectionType::kText, std::move(text)}; }

  template <typename Integer>
  void integers(Section section, const std::vector<Integer>& values) {
    // The element type of the vector sets the width stored in the file, so a section read back
    // with u16() must be packed from 16-bit values.
    sections_[index(section)] = {integer_type<Integer>(), little_endian(values)};
  }

  void lists(Section starts, Section entries, const Lists& lists) {
    integers(starts, lists.starts);
    integers(entries, lists.entries);
  }

  std::string file(const std::string& stamp_text) const {
    SectionFileWriter writer(kSearchIndexKind, kSearchIndexFormat, kFile);
    // The writer writes the section of names itself, first.
    for (std::size_t section = index(Section::kNames) + 1; section < kSections; ++section) {
      writer.add(kSearchSectionNames[section], sections_[section].first, sections_[section].second);
    }
    return writer.file(stamp_text);
  }

 private:
  static std::size_t index(Section section) { return static_cast<std::size_t>(section); }

  std::array<std::pair<SectionType, std::string>, kSections> sections_;
};

// The file read back the way the kit reads it: sections found by name.
class Unpacker {
 public:
  explicit Unpacker(std::string_view file) : file_(file, kSearchIndexKind, kSearchIndexFormat, kFile) {
    // kSections counts the section of names as well, which Packer leaves to the writer.
    check(file_.sections() == kSections, "section count");
  }

  std::string_view raw(Section section) const { return file_.raw(name(section), SectionType::kText); }
  std::vector<std::string_view> text(Section section) const { return file_.text(name(section)); }
  std::size_t u16(Section section, std::size_t at) const { return file_.u16(name(section), at); }
  std::size_t u32(Section section, std::size_t at) const { return file_.u32(name(section), at); }

  // The entries of list `list` of a list of lists.
  std::vector<std::size_t> list(Section starts, Section entries, std::size_t list) const {
    // Reading starts at `list + 1` is valid for the last list too, as there is one more start than
    // there are lists. Equal starts give an empty result.
    std::vector<std::size_t> out;
    for (std::size_t at = u32(starts, list); at < u32(starts, list + 1); ++at) out.push_back(u16(entries, at));
    return out;
  }

 private:
  static std::string_view name(Section section) { return kSearchSectionNames[static_cast<std::size_t>(section)]; }

  SectionFileReader file_;
};

// Catalogue positions in rank order: groups of an icon and its style twins,
// those headed by an icon that is nobody's variant first, then by the plain
// icon's slug length and slug; within a group, shorter slugs first.
std::vector<std::size_t> rank_order(const std::vector<SourceIcon>& icons, const std::vector<IconTerms>& terms,
                                    std::vector<std::size_t>& twin_count) {
  const std::size_t count = icons.size();
  std::map<std::string_view, std::size_t> positions;
  // The keys are views into the icons' slugs, so `icons` must stay unchanged while the map is in
  // use.
  for (std::size_t position = 0; position < count; ++position) positions.emplace(icons[position].slug, position);
  std::vector<std::size_t> head(count);
  for (std::size_t position = 0; position < count; ++position) {
    // Follows the twins to the end of the chain, as a plain icon can itself be a twin:
    // "arrow-up-bold-outline" leads to "arrow-up-bold" and on to "arrow-up" where those icons
    // exist. An icon that is no twin is its own head.
    std::size_t at = position;
    while (const std::optional<StyleTwin> twin = style_twin_of(icons[at].slug, positions)) at = twin->plain;
    head[position] = at;
  }
  // Length decides before spelling, so "zip" comes before "alarm"; equal lengths fall back to byte
  // order.
  const auto by_slug = [&](std::size_t a, std::size_t b) {
    const std::string& slug_a = icons[a].slug;
    const std::string& slug_b = icons[b].slug;
    return slug_a.size() != slug_b.size() ? slug_a.size() < slug_b.size() : slug_a < slug_b;
  };
  std::vector<std::size_t> order(count);
  for (std::size_t position = 0; position < count; ++position) order[position] = position;
  // Icons with different heads are compared by their heads alone, which keeps each group together
  // in the order. The twin counts depend on this, since they describe the icons directly after the
  // head.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const std::size_t head_a = head[a], head_b = head[b];
    if (head_a != head_b) {
      // Whether a group counts as a variant depends on its head's base, not on the bases of the
      // twins: the group of a long slug that is its own base precedes that of a short slug based
      // on another icon.
      const bool variant_a = terms[head_a].base != head_a, variant_b = terms[head_b].base != head_b;
      if (variant_a != variant_b) return !variant_a;
      return by_slug(head_a, head_b);
    }
    if ((a == head_a) != (b == head_b)) return a == head_a;
    return by_slug(a, b);
  });
  // Counted at catalogue positions, and for heads only: "arrow-up" with the twins "arrow-up-bold"
  // and "arrow-up-bold-outline" gets 2, while both twins get 0.
  twin_count.assign(count, 0);
  for (std::size_t position = 0; position < count; ++position) {
    if (head[position] != position) ++twin_count[head[position]];
  }
  return order;
}

}  // namespace

// Words of up to 3 letters give 0, of 4 to 7 give 1, and of 8 or more give 2.
std::size_t typo_deletions(std::size_t letters) {
  return letters >= kTwoTyposFrom ? 2 : letters >= kShortestTypoWord ? 1 : 0;
}

std::vector<std::string> read_english_words(std::string_view text) {
  std::vector<std::string> found;
  std::size_t line = 0;
  while (!text.empty()) {
    // Counted before the comment test, so that the line number in an error matches the text, "#"
    // lines included.
    ++line;
    // find gives npos when the last line has no line break; the minimum then takes the rest of the
    // text as the word, and the one below keeps remove_prefix within the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (word.starts_with('#')) continue;
    // An empty line is refused here as well, being shorter than the minimum, and so is a line with
    // a trailing space or carriage return.
    if (word.size() < kShortestTypoWord ||
        !std::all_of(word.begin(), word.end(), [](char letter) { return letter >= 'a' && letter <= 'z'; })) {
      throw InputError(
          line, "a word of " + std::to_string(kShortestTypoWord) + " or more lower-case ASCII letters was expected");
    }
    found.emplace_back(word);
  }
  return found;
}

// Three kinds of number meet here: catalogue positions (`icons`, `terms`, the vocabulary's icons),
// ranks (what the file stores for icons) and entry numbers of aliases, categories, authors and
// words. by_rank leads from a rank to a position and rank_of back. The steps build on each other:
// ranks, then the maps, then the entry numbers once the maps are complete, then the lists, and
// last the packing and the comparison.
SearchIndex build_search_index(const Catalogue& catalogue, const std::vector<IconTerms>& terms,
                               const std::vector<VocabularyEntry>& vocabulary,
                               const std::vector<std::string>& english_words, const std::string& stamp_text) {
  const std::vector<SourceIcon>& icons = catalogue.icons;
  const std::size_t count = icons.size();
  check(terms.size() == count, "terms for every icon");
  // Called for its check alone: with the count known to fit, the plain casts of ranks to 16 bits
  // below cannot wrap.
  small(count, "icon count");

  std::vector<std::size_t> twin_count_of;
  const std::vector<std::size_t> by_rank = rank_order(icons, terms, twin_count_of);
  std::vector<std::uint16_t> rank_of(count);
  // Inverts by_rank: if by_rank is {2, 0, 1}, rank_of becomes {1, 2, 0}.
  for (std::size_t rank = 0; rank < count; ++rank) rank_of[by_rank[rank]] = static_cast<std::uint16_t>(rank);
  const auto is_variant = [&](std::size_t position) { return terms[position].base != position; };

  // The zeros stored while collecting are placeholders; the real numbers need the full set of
  // authors and replace them after the loop.
  std::map<std::string, std::uint16_t> authors;
  std::map<std::string, std::vector<std::uint16_t>> aliases, categories;
  // For each word, the icons that have it in their slug, in their aliases or
  // vocabulary words, and in their category names.
  // The fourth list holds the icons whose slug starts with the word.
  std::map<std::string, std::array<std::vector<std::uint16_t>, 4>> words;
  // Runs in catalogue order, so the ranks are pushed unsorted and possibly repeated; ascending()
  // puts the lists right before they are packed.
  for (std::size_t position = 0; position < count; ++position) {
    const std::uint16_t rank = rank_of[position];
    authors.emplace(icons[position].author, 0);
    const std::vector<std::string> slug_words = words_of(icons[position].slug);
    for (const std::string& word : slug_words) words[word][0].push_back(rank);
    // Needs at least one word in every slug, as front() of an empty vector is undefined.
    words[slug_words.front()][3].push_back(rank);
    for (const std::string& alias : terms[position].aliases) {
      const std::vector<std::string>& general = terms[position].general;
      // Creates the entry before the test for general aliases. An alias too general for all its
      // icons thus still gets a number, which the icon's own alias list looks up later, and merely
      // has an empty list of icons.
      std::vector<std::uint16_t>& named = aliases[alias];
      if (std::find(general.begin(), general.end(), alias) == general.end()) named.push_back(rank);
      for (const std::string& word : words_of(alias)) words[word][1].push_back(rank);
    }
    for (const std::string& category : terms[position].categories) {
      categories[category].push_back(rank);
      for (const std::string& word : words_of(category)) words[word][2].push_back(rank);
    }
  }
  std::map<std::string, const VocabularyEntry*> vocabulary_entries;
  for (const VocabularyEntry& entry : vocabulary) {
    // Holds pointers into `vocabulary`, which therefore must not change while the index is built.
    vocabulary_entries.emplace(entry.word, &entry);
    for (const std::string& word : words_of(entry.word)) {
      // Taking the reference enters the word even if the vocabulary entry names no icon, so that
      // it still receives a word number.
      std::vector<std::uint16_t>& holders = words[word][1];
      for (std::size_t position : entry.icons) holders.push_back(rank_of[position]);
    }
  }
  // The size of `numbers` before each insertion is the next free number, so keys get 0, 1, 2 and
  // so on in byte order. The last number must fit 16 bits, which allows up to 65536 entries.
  const auto number_in_order = [](auto& map) {
    std::map<std::string, std::uint16_t> numbers;
    for (const auto& entry : map) numbers.emplace(entry.first, small(numbers.size(), "entry number"));
    return numbers;
  };
  authors = number_in_order(authors);
  const std::map<std::string, std::uint16_t> alias_numbers = number_in_order(aliases);
  const std::map<std::string, std::uint16_t> category_numbers = number_in_order(categories);
  const std::map<std::string, std::uint16_t> word_numbers = number_in_order(words);

  Packer packer;
  std::vector<std::string> slugs;
  std::vector<std::uint16_t> author_of(count), deprecated, base_of(count), twin_count(count);
  Lists icon_aliases, icon_categories;
  // Goes by rank, not by position, because the arrays and lists filled here are indexed by rank in
  // the file; it also leaves `deprecated` in ascending order.
  for (std::size_t rank = 0; rank < count; ++rank) {
    const std::size_t position = by_rank[rank];
    const SourceIcon& icon = icons[position];
    slugs.push_back(icon.slug);
    author_of[rank] = authors.at(icon.author);
    if (icon.deprecated) deprecated.push_back(static_cast<std::uint16_t>(rank));
    base_of[rank] = rank_of[terms[position].base];
    twin_count[rank] = small(twin_count_of[position], "twin count");
    std::vector<std::uint16_t> alias_list, category_list;
    // Not passed through ascending(): the file keeps the aliases in the input's order, and the
    // comparison below matches them one by one.
    for (const std::string& alias : terms[position].aliases) alias_list.push_back(alias_numbers.at(alias));
    for (const std::string& category : terms[position].categories) {
      category_list.push_back(category_numbers.at(category));
    }
    icon_aliases.add(alias_list);
    icon_categories.add(category_list);
  }

  // The natural order: icons that are nobody's variant by slug, each followed
  // by its variants in the same order, depth first.
  std::vector<std::vector<std::size_t>> variants(count);
  std::vector<std::size_t> roots;
  for (std::size_t position = 0; position < count; ++position) {
    (is_variant(position) ? variants[terms[position].base] : roots).push_back(position);
  }
  // Unlike the order of ranks, this one ignores length, so "alarm" comes before "zip".
  const auto by_slug = [&](std::size_t a, std::size_t b) { return icons[a].slug < icons[b].slug; };
  std::sort(roots.begin(), roots.end(), by_slug);
  std::vector<std::uint16_t> natural_order, variant_count(count);
  // Writes the icon before its variants and counts whatever was added after it, indirect variants
  // included. If A has the variants B and D, and B has C, the order is A, B, C, D and the counts
  // are 3, 1, 0, 0.
  const std::function<void(std::size_t)> visit = [&](std::size_t position) {
    const std::size_t first = natural_order.size();
    natural_order.push_back(rank_of[position]);
    std::sort(variants[position].begin(), variants[position].end(), by_slug);
    for (std::size_t variant : variants[position]) visit(variant);
    variant_count[rank_of[position]] = small(natural_order.size() - first - 1, "variant count");
  };
  for (std::size_t root : roots) visit(root);
  // Icons whose bases form a circle hang under no root and are not visited, which leaves the order
  // short and is caught here.
  check(natural_order.size() == count, "natural order holds every icon");

  Lists alias_icons, category_icons, word_icons[4], vocabulary_icons, meanings;
  // The maps are walked in key order here and below, so that list n belongs to the entry numbered
  // n.
  for (const auto& [alias, ranks] : aliases) alias_icons.add(ascending(ranks));
  for (const auto& [category, ranks] : categories) category_icons.add(ascending(ranks));
  for (const auto& [word, entry] : vocabulary_entries) {
    // Left unsorted, since the vocabulary's order says which icon is meant first.
    std::vector<std::uint16_t> ranks, meant;
    for (std::size_t position : entry->icons) ranks.push_back(rank_of[position]);
    // Each meaning must be a single word that the index already holds; at() throws for one that is
    // not.
    for (const std::string& meant_word : entry->means) meant.push_back(word_numbers.at(meant_word));
    vocabulary_icons.add(ranks);
    meanings.add(meant);
  }
  std::vector<std::pair<std::uint32_t, std::uint16_t>> typo_keys;
  std::size_t longest_word = 0;
  for (const auto& [word, kinds] : words) {
    for (std::size_t kind = 0; kind < 4; ++kind) word_icons[kind].add(ascending(kinds[kind]));
    longest_word = std::max(longest_word, word.size());
    // Also takes words one letter below the typo minimum, keyed by themselves alone: "cat" is what
    // remains of the query word "caat" after one deletion.
    if (word.size() + 1 >= kShortestTypoWord) {
      for (const std::string& variant : deletion_variants(word, typo_deletions(word.size()))) {
        // Keys are hashes of the variants, so different strings can share one; a hit names a
        // candidate word, not a proven match. With one deletion on each side even swapped letters
        // meet: "home" and "hoem" both leave "hom".
        typo_keys.emplace_back(crc32(variant), word_numbers.at(word));
      }
    }
  }
  // Orders by hash, then by word number, which puts the words of one hash side by side and allows
  // a binary search on the hashes.
  std::sort(typo_keys.begin(), typo_keys.end());
  typo_keys.erase(std::unique(typo_keys.begin(), typo_keys.end()), typo_keys.end());
  std::vector<std::uint32_t> typo_hashes;
  std::vector<std::uint16_t> typo_words;
  // Splits the pairs into two parallel arrays; position i in one belongs to position i in the
  // other.
  for (const auto& [hash, word] : typo_keys) {
    typo_hashes.push_back(hash);
    typo_words.push_back(word);
  }
  std::vector<std::string> stems;
  stems.reserve(words.size());
  // One stem for each word, repeated stems included, so that a stem's place is its word's number.
  for (const auto& entry : words) stems.push_back(english_stem(entry.first));
  std::vector<std::uint16_t> stem_order;
  stem_order.reserve(stems.size());
  for (std::size_t number = 0; number < stems.size(); ++number) stem_order.push_back(small(number, "word number"));
  // The numbers start out ascending and the sort is stable, so words with the same stem stay in
  // the order of their numbers.
  std::stable_sort(stem_order.begin(), stem_order.end(),
                   [&](std::uint16_t a, std::uint16_t b) { return stems[a] < stems[b]; });
  // Only a word that the typo step would look up, and could find a word
  // for, or that the split step could cut into two words, needs saying that
  // it is real.
  const auto splits_in_two = [&](const std::string& word) {
    // Adding to `cut` rather than subtracting from the size avoids wrapping below zero for very
    // short words. "signin" is tried as "si" + "gnin", "sig" + "nin" and "sign" + "in".
    for (std::size_t cut = kShortestHalf; cut + kShortestHalf <= word.size(); ++cut) {
      if (words.contains(word.substr(0, cut)) && words.contains(word.substr(cut))) return true;
    }
    return false;
  };
  std::set<std::string> real_words;
  for (const std::string& word : english_words) {
    // Keys that start with `word` sort directly from its own place on, so looking at the first key
    // not below it is enough: with "heart" in the index, "hear" finds it and is left out.
    const auto next = words.lower_bound(word);
    if (next != words.end() && next->first.starts_with(word)) continue;
    if (splits_in_two(word)) {
      real_words.insert(word);
      continue;
    }
    // Uses the same number of deletions as the keys of the index words. The search relies on
    // typo_hashes being sorted above, and one shared variant is enough to keep the word.
    for (const std::string& variant : deletion_variants(word, typo_deletions(word.size()))) {
      if (std::binary_search(typo_hashes.begin(), typo_hashes.end(), crc32(variant))) {
        real_words.insert(word);
        break;
      }
    }
  }

  // A query's neighbouring words are looked up as a phrase of the
  // vocabulary up to this many at a time.
  std::size_t longest_phrase = 1;
  for (const auto& entry : vocabulary_entries) {
    longest_phrase = std::max(longest_phrase, words_of(entry.first).size());
  }
  std::string parameters = "shortest_typo_word " + std::to_string(kShortestTypoWord) + "\ntwo_typos_from " +
                           std::to_string(kTwoTyposFrom) + "\nlongest_word " + std::to_string(longest_word) +
                           "\nlongest_phrase " + std::to_string(longest_phrase) + "\nshortest_half " +
                           std::to_string(kShortestHalf) + "\nstyle_words";
  // Drops the leading hyphen of each suffix, so the last line holds several values after its name:
  // "style_words outline variant thick thin bold".
  for (std::string_view suffix : kStyleSuffixes) parameters += " " + std::string(suffix.substr(1));
  packer.text(Section::kParameters, parameters);
  packer.text(Section::kSlugs, joined(slugs));
  packer.text(Section::kAuthors, joined_keys(authors));
  packer.integers(Section::kAuthorOf, author_of);
  packer.integers(Section::kDeprecated, deprecated);
  packer.integers(Section::kBaseOf, base_of);
  packer.integers(Section::kNaturalOrder, natural_order);
  packer.integers(Section::kVariantCount, variant_count);
  packer.integers(Section::kTwinCount, twin_count);
  packer.text(Section::kAliases, joined_keys(aliases));
  packer.lists(Section::kAliasIconStarts, Section::kAliasIcons, alias_icons);
  packer.lists(Section::kIconAliasStarts, Section::kIconAliases, icon_aliases);
  packer.text(Section::kCategories, joined_keys(categories));
  packer.lists(Section::kCategoryIconStarts, Section::kCategoryIcons, category_icons);
  packer.lists(Section::kIconCategoryStarts, Section::kIconCategories, icon_categories);
  packer.text(Section::kVocabulary, joined_keys(vocabulary_entries));
  packer.lists(Section::kVocabularyIconStarts, Section::kVocabularyIcons, vocabulary_icons);
  packer.lists(Section::kMeaningStarts, Section::kMeanings, meanings);
  packer.text(Section::kWords, joined_keys(words));
  packer.lists(Section::kSlugWordStarts, Section::kSlugWordIcons, word_icons[0]);
  packer.lists(Section::kAliasWordStarts, Section::kAliasWordIcons, word_icons[1]);
  packer.lists(Section::kCategoryWordStarts, Section::kCategoryWordIcons, word_icons[2]);
  packer.lists(Section::kFirstWordStarts, Section::kFirstWordIcons, word_icons[3]);
  packer.text(Section::kStems, joined(stems));
  packer.integers(Section::kStemOrder, stem_order);
  // The set is already in byte order, which the copy into a vector keeps.
  packer.text(Section::kRealWords, joined(std::vector<std::string>(real_words.begin(), real_words.end())));
  packer.integers(Section::kTypoKeys, typo_hashes);
  packer.integers(Section::kTypoWords, typo_words);

  SearchIndex index;
  index.bytes = packer.file(stamp_text);
  index.words = words.size();
  index.aliases = aliases.size();
  index.categories = categories.size();
  index.vocabulary = vocabulary_entries.size();
  // Counts the pairs of hash and word left after removing repeats, so a hash shared by two words
  // counts twice.
  index.typo_keys = typo_keys.size();
  index.real_words = real_words.size();

  // Read every icon's entries back and compare them with its source.
  const Unpacker read(index.bytes);
  const std::vector<std::string_view> read_slugs = read.text(Section::kSlugs);
  const std::vector<std::string_view> read_authors = read.text(Section::kAuthors);
  const std::vector<std::string_view> read_aliases = read.text(Section::kAliases);
  const std::vector<std::string_view> read_categories = read.text(Section::kCategories);
  const std::vector<std::string_view> read_words = read.text(Section::kWords);
  check(read_slugs.size() == count && read_words.size() == words.size(), "entry counts");
  check(read.raw(Section::kParameters) == parameters, "parameters");
  // Throws if the word is not listed at all and returns false if only the icon is missing. Both
  // binary searches need ascending data, so words or ranks stored out of order can make a check
  // fail too.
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
    const std::size_t twins = read.u16(Section::kTwinCount, rank);
    // The second condition keeps the loop over the twins within read_slugs.
    check(twins == twin_count_of[position] && rank + twins < count, "twin count of " + icon.slug);
    for (std::size_t twin = rank + 1; twin <= rank + twins; ++twin) {
      // Holds for indirect twins too, since each suffix is added at the end:
      // "arrow-up-bold-outline" still starts with "arrow-up-".
      check(read_slugs[twin].starts_with(icon.slug + "-"), "twins of " + icon.slug + " follow it");
    }
    const std::vector<std::size_t> alias_list = read.list(Section::kIconAliasStarts, Section::kIconAliases, rank);
    // Comes before the loop because the loop uses one index for both lists.
    check(alias_list.size() == icon_terms.aliases.size(), "alias count of " + icon.slug);
    for (std::size_t i = 0; i < alias_list.size(); ++i) {
      check(read_aliases.at(alias_list[i]) == icon_terms.aliases[i], "alias of " + icon.slug);
      const std::vector<std::size_t> holders =
          read.list(Section::kAliasIconStarts, Section::kAliasIcons, alias_list[i]);
      const bool general = std::find(icon_terms.general.begin(), icon_terms.general.end(), icon_terms.aliases[i]) !=
                           icon_terms.general.end();
      // Passes when exactly one side is true: a general alias must not list the icon, and any
      // other alias must. For "undo" with the general alias "arrow", the rank has to be absent.
      check(std::binary_search(holders.begin(), holders.end(), rank) != general, "icons of an alias of " + icon.slug);
      // Done for general aliases too, whose words still lead to the icon.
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
  const std::vector<std::string_view> read_vocabulary = read.text(Section::kVocabulary);
  check(read_vocabulary.size() == vocabulary_entries.size(), "vocabulary size");
  // Advances in step with the map, whose order gave the vocabulary entries their numbers.
  std::size_t entry_number = 0;
  for (const auto& [word, entry] : vocabulary_entries) {
    check(read_vocabulary[entry_number] == word, "vocabulary word " + word);
    const std::vector<std::size_t> meant =
        read.list(Section::kVocabularyIconStarts, Section::kVocabularyIcons, entry_number);
    check(meant.size() == entry->icons.size(), "icons of vocabulary word " + word);
    for (std::size_t i = 0; i < meant.size(); ++i) {
      check(read_slugs.at(meant[i]) == icons[entry->icons[i]].slug, "icon of vocabulary word " + word);
      // The parts of a vocabulary word are filed with the alias words, so they are looked up
      // there.
      for (const std::string& part : words_of(word)) {
        check(has_icon(Section::kAliasWordStarts, Section::kAliasWordIcons, part, meant[i]),
              "word of vocabulary word " + word);
      }
    }
    const std::vector<std::size_t> meant_words = read.list(Section::kMeaningStarts, Section::kMeanings, entry_number);
    check(meant_words.size() == entry->means.size(), "meanings of vocabulary word " + word);
    for (std::size_t i = 0; i < meant_words.size(); ++i) {
      check(read_words.at(meant_words[i]) == entry->means[i], "meaning of vocabulary word " + word);
    }
    ++entry_number;
  }
  // As many entries as there are icons, with no rank twice and none out of range, means that every
  // rank occurs exactly once.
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
    // The nth entry must be the nth deprecated icon by rank. The increment sits inside the
    // argument, so check must stay a function that evaluates it every time.
    check(read.u16(Section::kDeprecated, read_deprecated++) == rank, "deprecated icons");
  }
  // Compares the number of icons flagged as deprecated with the count that the catalogue itself
  // carries.
  check(read_deprecated == catalogue.deprecated_count, "deprecated count");
  return index;
}

}  // namespace catalogue_generator
