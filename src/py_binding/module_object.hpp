// The module object and everything registered in it.
#pragma once

#include <Python.h>

#include <cstdint>

#include "pyref.hpp"

namespace tessivar::py_binding {

// Creates the module object from the module definition and fills it: the
// functions, the Icon class, then one constant per icon of the catalogue.
// A module that fails part-way is released, with all that was added to it.
OwnedRef build_module();

// Adds `value` to the module under `name` and lists the name in __all__.
// The only way anything is added to the module.
void add_attribute(PyObject* module, PyObject* name, PyObject* value);

// A partition's registration table: the partition's icons in catalogue
// order, each named by its constant name. The names are stored back to back;
// each is as long as its icon's slug.
struct RegistrationTable {
  const char* names;
  std::uint16_t first;  // catalogue position of the partition's first icon
  std::uint16_t count;
};

// Registers one constant per entry of the table, in order, stopping at the
// first failure.
void bind_partition(PyObject* module, const RegistrationTable& table);

}  // namespace tessivar::py_binding
