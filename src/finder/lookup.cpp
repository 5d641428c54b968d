#include "finder/lookup.hpp"

#include <Python.h>

#include "finder/parts.hpp"
#include "finder/slug_slot.hpp"
#include "pyref.hpp"

namespace tessivar::finder {
namespace {

// Prints a DeprecationWarning carrying `message` through the interpreter's
// exception printer, so sys.excepthook sees it and warning filters do not
// apply. Raising it with PyErr_SetObject makes an exception that is being
// handled its context. If the notice cannot be made, the error that stopped
// it is printed instead: either way nothing is left pending. The message is
// released before printing, since the hook may end this thread (the
// exception holds a reference of its own).
void print_deprecation_warning(std::string_view message) {
  {
    OwnedRef text =
        OwnedRef::steal(PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
    if (text) PyErr_SetObject(PyExc_DeprecationWarning, text.get());
  }
  PyErr_PrintEx(0);
}

constexpr std::size_t kSlotMask = (std::size_t{1} << kSlugSlotBits) - 1;

}  // namespace

void emit_deprecation_notice(const DeprecationMessages& messages, unsigned index) {
  for (const DeprecationMessage& message : messages.entries) {
    if (message.index == index) {
      print_deprecation_warning({messages.text + message.offset, message.length});
      return;
    }
  }
}

// The slug index names the one partition and index where a slug can be, so
// each lookup asks that partition alone instead of every partition in turn;
// since partitions are disjoint, the answer is the same.
const Icon* find_icon(SlugText text) {
  if (text.size() < kShortestSlug || text.size() > kLongestSlug) return nullptr;
  const std::uint64_t hash = slug_hash(text, kSlugHashSeed);
  const std::uint32_t tag = slug_slot::tag_of_hash(hash);
  std::size_t at = hash & kSlotMask;
  for (std::size_t probe = 0; probe <= kLongestProbe; ++probe, at = (at + 1) & kSlotMask) {
    const std::uint32_t slot = kSlugSlots[at];
    if (slot == slug_slot::kEmpty) break;
    // The tag turns away almost every other slug without reading it.
    if (slug_slot::tag(slot) != tag) continue;
    if (const Icon* icon = find_part(slug_slot::partition(slot), text, slug_slot::index(slot))) return icon;
  }
  return nullptr;
}

}  // namespace tessivar::finder
