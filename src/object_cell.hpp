// A process-wide Python object made on first use and kept for the rest of
// the process.
#pragma once

#include <Python.h>

#include <atomic>
#include <utility>

#include "pyref.hpp"

namespace tessivar {

class ObjectCell {
 public:
  // Returns the stored object (a borrowed reference), making it first with
  // make(), which returns an OwnedRef or throws. A failed attempt leaves the
  // cell empty for the next one. make() may run Python code and so let other
  // threads in; if one of them stored an object meanwhile, that one is kept.
  template <typename Make>
  PyObject* get_or_init(Make&& make) {
    if (PyObject* stored = value_.load(std::memory_order_acquire)) return stored;
    OwnedRef made = std::forward<Make>(make)();
    PyObject* expected = nullptr;
    if (value_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) {
      return made.release();
    }
    return expected;
  }

 private:
  std::atomic<PyObject*> value_{nullptr};
};

}  // namespace tessivar
