/*
 * Turns the source icons into the packed catalogue and proves the result before handing it back.
 * lay_out sorts the icons, numbers their version and author texts, then walks them once to append
 * each SVG text, record, constant name and deprecation message. An icon's position after the sort
 * ties everything together: it selects the record, the partition and the index within that
 * partition, so sorting has to come first. build_slug_index then tries several hash seeds over the
 * sorted list and keeps one table. A last pass reads each entry back through its offsets and
 * throws on the first mismatch.
 */
#include "catalogue_layout.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <stdexcept>
#include <string_view>

#include "finder/slug_hash.hpp"
#include "finder/slug_slot.hpp"
#include "svg_layout.hpp"

namespace catalogue_generator {
namespace {

using tessivar::Icon;
using tessivar::Label;
using tessivar::finder::DeprecationMessage;
namespace slug_slot = tessivar::finder::slug_slot;

// Seeds tried for the slug index; the one that places the slugs closest to
// their home slots wins, the first of equals.
constexpr std::uint64_t kSeedCandidates = 512;

void check(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("internal check failed: " + what);
}

// Converts `value` to the type of a packed field, refusing what does not fit.
template <typename Field>
Field fit(std::size_t value, const char* field) {
  // The limit itself is accepted: for an 8-bit field 255 passes and 256 throws, so the cast below
  // never drops bits.
  if (value > std::numeric_limits<Field>::max()) {
    throw std::runtime_error(std::string("the catalogue does not fit the record: ") + field + " " +
                             std::to_string(value) + " exceeds " + std::to_string(std::numeric_limits<Field>::max()));
  }
  return static_cast<Field>(value);
}

// Depends on n alone, so the same icons lead to the same seed on every run. The + 1 keeps
// candidate 0 from producing 0, which the steps below would leave at 0.
std::uint64_t seed_candidate(std::uint64_t n) {
  // splitmix64: spreads consecutive numbers over the whole 64-bit range.
  std::uint64_t z = (n + 1) * 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

SlugIndex build_slug_index(const std::vector<SourceIcon>& icons) {
  // Doubles the table until it has at least two slots per icon: 3 icons need 6, so bits stops at
  // 3, giving 8 slots and mask 7. At most half the slots fill, so the probe loop below always
  // meets an empty one.
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < 2 * icons.size()) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  SlugIndex best;
  for (std::uint64_t candidate = 0; candidate < kSeedCandidates; ++candidate) {
    SlugIndex index;
    index.seed = seed_candidate(candidate);
    index.slot_bits = bits;
    index.slots.assign(mask + 1, slug_slot::kEmpty);
    for (std::size_t position = 0; position < icons.size(); ++position) {
      const std::uint64_t hash = tessivar::finder::slug_hash(icons[position].slug, index.seed);
      std::size_t slot = hash & mask;
      std::size_t probe = 0;
      // The mask wraps the walk round the end of the table: with 8 slots, a slug whose home slot 7
      // is taken moves to slot 0 with probe 1.
      for (; index.slots[slot] != slug_slot::kEmpty; slot = (slot + 1) & mask) ++probe;
      index.slots[slot] = slug_slot::encode(hash, position / kPartitionSize, position % kPartitionSize);
      index.longest_probe = std::max(index.longest_probe, probe);
      index.total_probes += probe;
    }
    // The strict comparison keeps the earlier seed on a tie. Only the total decides; longest_probe
    // is not compared.
    if (best.slots.empty() || index.total_probes < best.total_probes) best = std::move(index);
  }
  return best;
}

}  // namespace

// The suffix affects the order: "a-b" sorts before "a", because '-' comes before the '.' of
// "a.svg".
std::string sort_key(const SourceIcon& icon) { return icon.slug + ".svg"; }

std::string svg_text(const SourceIcon& icon) {
  namespace layout = tessivar::svg_layout;
  return std::string(layout::kHead) + icon.slug + std::string(layout::kAfterSlug) + icon.path +
         std::string(layout::kTail);
}

std::string deprecation_message(std::string_view slug) { return "The icon '" + std::string(slug) + "' is deprecated."; }

Catalogue lay_out(std::vector<SourceIcon> icons) {
  Catalogue catalogue;
  std::sort(icons.begin(), icons.end(),
            [](const SourceIcon& a, const SourceIcon& b) { return sort_key(a) < sort_key(b); });
  for (std::size_t i = 1; i < icons.size(); ++i) {
    // Equal neighbours fail too, so a duplicate slug is rejected here.
    check(sort_key(icons[i - 1]) < sort_key(icons[i]), "sort keys strictly increase");
  }
  // Called only for its range check. An empty list also throws here, since 0 - 1 wraps to the
  // largest size_t.
  fit<std::uint16_t>(icons.size() - 1, "catalogue position");
  static_assert(kPartitionSize <= slug_slot::kMaxPartitionSize, "indexes within a partition fit the slug index");
  check((icons.size() - 1) / kPartitionSize < slug_slot::kMaxPartitions, "partition numbers fit the slug index");

  // Labels: the empty text, then the distinct versions, then the distinct
  // authors, each in byte order. Label 0 being empty makes a record of zeros
  // read as empty texts.
  std::map<std::string, std::uint16_t> version_labels, author_labels;
  // emplace leaves an existing key alone, so repeated texts collapse into one entry. The 0 is a
  // placeholder until the numbering below.
  for (const SourceIcon& icon : icons) {
    version_labels.emplace(icon.version, 0);
    author_labels.emplace(icon.author, 0);
  }
  catalogue.version_count = version_labels.size();
  catalogue.author_count = author_labels.size();
  catalogue.labels.push_back({0, 0});
  // With two versions and one author, the versions become labels 1 and 2 and the author 3. Each
  // offset is the pool size before its text is appended, so "1.0" and "2.0" as versions start at 0
  // and 3.
  for (auto* labels : {&version_labels, &author_labels}) {
    for (auto& [text, label] : *labels) {
      label = fit<std::uint16_t>(catalogue.labels.size(), "label number");
      catalogue.labels.push_back({fit<std::uint16_t>(catalogue.label_pool.size(), "label offset"),
                                  fit<std::uint8_t>(text.size(), "label length")});
      catalogue.label_pool += text;
    }
  }

  catalogue.shortest_slug = std::numeric_limits<std::size_t>::max();
  for (std::size_t position = 0; position < icons.size(); ++position) {
    const SourceIcon& icon = icons[position];
    const std::string svg = svg_text(icon);
    catalogue.records.push_back(Icon{
        .svg_offset = fit<std::uint32_t>(catalogue.svg_pool.size(), "svg offset"),
        .svg_length = fit<std::uint16_t>(svg.size(), "svg length"),
        .slug_length = fit<std::uint8_t>(icon.slug.size(), "slug length"),
        .deprecated_flag = icon.deprecated ? std::uint8_t{1} : std::uint8_t{0},
        .version_label = version_labels.at(icon.version),
        .author_label = author_labels.at(icon.author),
    });
    // Appended only after the record has taken the pool's old size as its offset.
    catalogue.svg_pool += svg;
    catalogue.shortest_slug = std::min(catalogue.shortest_slug, icon.slug.size());
    catalogue.longest_slug = std::max(catalogue.longest_slug, icon.slug.size());
    catalogue.deprecated_count += icon.deprecated;
    catalogue.path_bytes += icon.path.size();

    // Position 0 opens the first partition, so back() below always has one to return.
    if (position % kPartitionSize == 0) {
      Partition& added = catalogue.partitions.emplace_back();
      added.number = catalogue.partitions.size() - 1;
      added.first = position;
    }
    Partition& partition = catalogue.partitions.back();
    partition.names += constant_name(icon.slug);
    if (icon.deprecated) {
      const std::string message = deprecation_message(icon.slug);
      partition.deprecated.push_back({
          .offset = fit<std::uint16_t>(partition.messages.size(), "message offset"),
          .length = fit<std::uint8_t>(message.size(), "message length"),
          .index = static_cast<std::uint8_t>(partition.count),
      });
      partition.messages += message;
    }
    // Raised last, because until then count is this icon's own index within the partition, which
    // its deprecation entry stores.
    ++partition.count;
  }
  catalogue.slug_index = build_slug_index(icons);

  // Read every packed entry back the way the module does and compare it with
  // its source.
  const auto label = [&](std::uint16_t index) {
    const Label& entry = catalogue.labels.at(index);
    return std::string_view(catalogue.label_pool).substr(entry.offset, entry.length);
  };
  const std::string_view pool = catalogue.svg_pool;
  std::size_t name_offset = 0;  // walks each partition's names as registration does
  for (std::size_t position = 0; position < icons.size(); ++position) {
    const SourceIcon& icon = icons[position];
    const Icon& record = catalogue.records[position];
    const std::string_view svg = pool.substr(record.svg_offset, record.svg_length);
    const std::string_view slug = svg.substr(tessivar::svg_layout::kSlugOffset, record.slug_length);
    check(svg == svg_text(icon), "svg text of " + icon.slug);
    // For a 4-byte slug and a 100-byte path the length must be 4 + 100 + 88 = 192.
    check(svg.size() == icon.path.size() + icon.slug.size() + tessivar::svg_layout::kFixedBytes,
          "svg length of " + icon.slug);
    check(slug == icon.slug, "slug inside the svg text of " + icon.slug);
    check(label(record.version_label) == icon.version, "version of " + icon.slug);
    check(label(record.author_label) == icon.author, "author of " + icon.slug);
    check(record.deprecated_flag == (icon.deprecated ? 1 : 0), "deprecated flag of " + icon.slug);

    const Partition& partition = catalogue.partitions.at(position / kPartitionSize);
    check(partition.first + position % kPartitionSize == position, "partition of " + icon.slug);
    if (position == partition.first) name_offset = 0;
    // Also fails if a constant name differs in length from its slug, which would shift every later
    // name in the partition.
    check(partition.names.substr(name_offset, record.slug_length) == constant_name(icon.slug),
          "constant name of " + icon.slug);
    name_offset += record.slug_length;
    const auto message =
        std::find_if(partition.deprecated.begin(), partition.deprecated.end(),
                     [&](const DeprecationMessage& m) { return m.index == position % kPartitionSize; });
    // Checks both directions: a deprecated icon without a message fails, and so does a message on
    // any other icon. Past this point, message can be dereferenced for a deprecated icon.
    check((message != partition.deprecated.end()) == icon.deprecated, "message presence of " + icon.slug);
    if (icon.deprecated) {
      check(partition.messages.substr(message->offset, message->length) == deprecation_message(icon.slug),
            "deprecation message of " + icon.slug);
    }

    const SlugIndex& index = catalogue.slug_index;
    const std::size_t mask = index.slots.size() - 1;
    const std::uint64_t hash = tessivar::finder::slug_hash(icon.slug, index.seed);
    std::size_t slot = hash & mask;
    std::size_t probe = 0;
    const std::uint32_t entry = slug_slot::encode(hash, position / kPartitionSize, position % kPartitionSize);
    // Repeats the insertion walk, bounded by longest_probe: with a limit of 2 it compares the home
    // slot and the next two, then throws.
    while (index.slots[slot] != entry) {
      check(index.slots[slot] != slug_slot::kEmpty && probe < index.longest_probe, "slug index finds " + icon.slug);
      slot = (slot + 1) & mask;
      ++probe;
    }
  }
  // Moved last, since the index and the checks above still read the sorted list.
  catalogue.icons = std::move(icons);
  return catalogue;
}

}  // namespace catalogue_generator
