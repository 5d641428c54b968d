// tessivar.get_icon: the Python entry point of the slug lookup.
#pragma once

#include <Python.h>

#include "pyref.hpp"

namespace tessivar::finder {

// A new get_icon function object bound to `module`.
OwnedRef make_get_icon_function(PyObject* module);

}  // namespace tessivar::finder
