#include "py_binding/module_object.hpp"

#include <string>

#include "boundary.hpp"
#include "catalogue.hpp"
#include "finder/get_icon.hpp"
#include "icon_fields.hpp"
#include "icon_type.hpp"
#include "object_cell.hpp"
#include "py_binding/parts.hpp"

namespace tessivar::py_binding {
namespace {

PyModuleDef module_definition = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "tessivar",
    .m_doc = "",
    .m_size = 0,
    .m_methods = nullptr,
    .m_slots = nullptr,
    .m_traverse = nullptr,
    .m_clear = nullptr,
    .m_free = nullptr,
};

constexpr int kApiVersion = 1013;
static_assert(kApiVersion == PYTHON_API_VERSION);

ObjectCell all_name;
ObjectCell name_name;

PyObject* interned(ObjectCell& cell, const char* text) {
  return cell.get_or_init([text] { return checked(PyUnicode_InternFromString(text)); });
}

// UTF-8 text of a new str reference, or `fallback` if there is none.
std::string text_or(PyObject* new_str, const char* fallback) {
  OwnedRef str = OwnedRef::steal(new_str);
  const char* utf8 = str ? PyUnicode_AsUTF8(str.get()) : nullptr;
  if (utf8 != nullptr) return utf8;
  PyErr_Clear();
  return fallback;
}

// "MemoryError: ..." for the exception being raised, consuming it.
std::string describe_raised_exception() {
  OwnedRef error = OwnedRef::steal(PyErr_GetRaisedException());
  if (!error) return "unknown error";
  std::string description = text_or(PyType_GetName(Py_TYPE(error.get())), "<unknown type>");
  description += ": ";
  description += text_or(PyObject_Str(error.get()), "<unprintable>");
  return description;
}

// The namespace the module's attributes live in. The module is a plain
// module object, its type has no descriptor under any name added here, and
// no __getattr__ is set while it is built, so reading and writing this dict
// is exactly what getting and setting the module's attributes does. Going
// to the dict directly skips a lookup through the type's MRO and the
// interning of every one of the thousands of names, which made up most of the time
// an import took.
PyObject* namespace_of(PyObject* module) { return PyModule_GetDict(module); }

// The module's __all__, made empty when the module has none yet.
OwnedRef all_list(PyObject* module) {
  PyObject* name = interned(all_name, "__all__");
  PyObject* all = nullptr;
  if (PyDict_GetItemRef(namespace_of(module), name, &all) < 0) throw_python_error();
  if (all != nullptr) {
    OwnedRef owned = OwnedRef::steal(all);
    if (!PyList_Check(all)) raise_error(conversion_error(all, kListTypeName));
    return owned;
  }
  PyObject* list = PyList_New(0);
  if (list == nullptr) {
    PyErr_PrintEx(0);
    throw Fault("Python API call failed");
  }
  OwnedRef owned = OwnedRef::steal(list);
  if (PyDict_SetItem(namespace_of(module), name, list) < 0) throw_python_error();
  return owned;
}

// Functions phase.
void add_functions(PyObject* module) {
  OwnedRef function = finder::make_get_icon_function(module);
  OwnedRef name = checked(PyObject_GetAttr(function.get(), interned(name_name, "__name__")));
  if (!PyUnicode_Check(name.get())) raise_error(conversion_error(name.get(), kStrTypeName));
  add_attribute(module, name.get(), function.get());
}

// Class phase.
void add_classes(PyObject* module) {
  PyObject* type = reinterpret_cast<PyObject*>(icon_type::get());
  add_attribute(module, make_str(icon_fields::kClassName).get(), type);
}

}  // namespace

void add_attribute(PyObject* module, PyObject* name, PyObject* value) {
  {
    OwnedRef all = all_list(module);
    if (PyList_Append(all.get(), name) < 0) {
      throw Fault("could not append __name__ to __all__: " + describe_raised_exception());
    }
  }
  if (PyDict_SetItem(namespace_of(module), name, value) < 0) throw_python_error();
}

void bind_partition(PyObject* module, const RegistrationTable& table) {
  const char* name_text = table.names;
  for (std::size_t position = table.first; position < table.first + table.count; ++position) {
    const Icon& record = catalogue::icon_at(position);
    OwnedRef name = make_str({name_text, record.slug_length});
    name_text += record.slug_length;
    OwnedRef icon = icon_type::create(record);
    add_attribute(module, name.get(), icon.get());
  }
}

OwnedRef build_module() {
  OwnedRef module = checked(PyModule_Create2(&module_definition, kApiVersion));
  add_functions(module.get());
  add_classes(module.get());
  bind_all_parts(module.get());
  return module;
}

}  // namespace tessivar::py_binding
