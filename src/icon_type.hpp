// tessivar.Icon: the Python class through which Python code sees a record.
#pragma once

#include <Python.h>

#include "icon.hpp"
#include "pyref.hpp"

namespace tessivar::icon_type {

// The Icon type object, made on the first call and kept for the rest of the
// process. Borrowed. Throws PythonError (a RuntimeError whose cause is the
// underlying error) when the type cannot be made.
PyTypeObject* get();

// A new Icon object holding a copy of the record.
OwnedRef create(const Icon& record);

}  // namespace tessivar::icon_type
