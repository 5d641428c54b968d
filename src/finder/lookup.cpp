#include "finder/lookup.hpp"

#include <Python.h>

#include "catalogue.hpp"
#include "finder/parts.hpp"
#include "finder/slug_hash.hpp"
#include "pyref.hpp"

namespace tessivar::finder {
namespace {

// Prints a DeprecationWarning carrying `message` through the interpreter's
// exception printer, so sys.excepthook sees it and warning filters do not
// apply. Raising it with PyErr_SetObject makes an exception that is being
// handled its context. If the notice cannot be made, the error that stopped
// it is printed instead: either way nothing is left pending.
void emit_deprecation_notice(std::string_view message) noexcept {
  OwnedRef text = OwnedRef::steal(
      PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
  if (text) PyErr_SetObject(PyExc_DeprecationWarning, text.get());
  PyErr_SetRaisedException(PyErr_GetRaisedException());
  PyErr_PrintEx(0);
}

constexpr std::size_t kSlotMask = (std::size_t{1} << kSlugSlotBits) - 1;

}  // namespace

std::optional<Icon> find_in_partition(const LookupTable& table, SlugText text,
                                      unsigned index) noexcept {
  if (index >= table.count) return std::nullopt;
  const Icon& icon = catalogue::icon_at(table.first + index);
  if (icon.slug() != text) return std::nullopt;
  if (icon.deprecated()) {
    for (const DeprecationMessage& message : table.deprecated) {
      if (message.index == index) {
        emit_deprecation_notice({table.messages + message.offset, message.length});
        break;
      }
    }
  }
  return icon;
}

// The slug index names the one partition and index where a slug can be, so
// each lookup asks that partition alone instead of every partition in turn;
// since partitions are disjoint, the answer is the same.
std::optional<Icon> get_icon(SlugText text) noexcept {
  if (text.size() < kShortestSlug || text.size() > kLongestSlug) return std::nullopt;
  std::size_t slot = slug_hash(text, kSlugHashSeed) & kSlotMask;
  for (std::size_t probe = 0; probe <= kLongestProbe; ++probe, slot = (slot + 1) & kSlotMask) {
    const std::uint16_t entry = kSlugSlots[slot];
    if (entry == kEmptySlot) break;
    if (std::optional<Icon> icon = find_part(entry >> 8, text, entry & 0xFFu)) return icon;
  }
  return std::nullopt;
}

}  // namespace tessivar::finder
