#include "icon_type.hpp"

#include <cstring>
#include <string_view>

#include "boundary.hpp"
#include "object_cell.hpp"

namespace tessivar::icon_type {
namespace {

constexpr const char kClassName[] = "Icon";

// An Icon object: the object header and the record, nothing else. Instances
// are never changed after creation and are not tracked by the collector.
struct IconObject {
  PyObject_HEAD
  Icon record;
};

const Icon& record_of(PyObject* self) noexcept {
  return reinterpret_cast<const IconObject*>(self)->record;
}

ObjectCell type_cell;

// Gets the type object where it must already exist. A failure to make it
// here is reported as unraisable and becomes an internal fault.
PyTypeObject* get_existing() {
  try {
    return get();
  } catch (const PythonError&) {
    PyErr_WriteUnraisable(nullptr);
    throw Fault("failed to create type object for `Icon`");
  }
}

template <std::string_view (Icon::*field)() const noexcept>
PyObject* get_text(PyObject* self, void*) noexcept {
  return guard<PyObject*>(nullptr, [self] {
    return make_str((record_of(self).*field)()).release();
  });
}

PyObject* get_deprecated(PyObject* self, void*) noexcept {
  return PyBool_FromLong(record_of(self).deprecated());
}

PyObject* repr(PyObject* self) noexcept {
  return guard<PyObject*>(nullptr, [self] {
    PyTypeObject* type = get_existing();
    if (!PyObject_TypeCheck(self, type)) {
      PyErr_SetRaisedException(conversion_error(self, kClassName).release());
      throw PythonError{};
    }
    constexpr std::string_view kBefore = "< Icon object for slug ";
    constexpr std::string_view kAfter = " >";
    const std::string_view slug = record_of(self).slug();
    char text[kBefore.size() + 255 + kAfter.size()];
    static_assert(sizeof(Icon::slug_length) == 1, "text must hold the longest slug");
    char* end = text;
    for (std::string_view part : {kBefore, slug, kAfter}) {
      std::memcpy(end, part.data(), part.size());
      end += part.size();
    }
    return make_str({text, static_cast<std::size_t>(end - text)}).release();
  });
}

void dealloc(PyObject* self) noexcept {
  // The object is going away: it must not be handed to the unraisable hook.
  guard_unraisable(nullptr, [self] {
    PyTypeObject* type = Py_TYPE(self);
    freefunc free = type->tp_free;
    if (free == nullptr) throw Fault("PyBaseObject_Type should have tp_free");
    free(self);
    Py_DECREF(type);
  });
}

constexpr PyGetSetDef read_only(const char* name, getter get, const char* doc) {
  return {.name = name, .get = get, .set = nullptr, .doc = doc, .closure = nullptr};
}

PyGetSetDef getset[] = {
    read_only("svg", get_text<&Icon::svg>, "The SVG data."),
    read_only("slug", get_text<&Icon::slug>, "The slug to identify the icon."),
    read_only("version", get_text<&Icon::version>, "The version of the icon."),
    read_only("deprecated", get_deprecated, "A flag to indicate deprecation of the icon."),
    read_only("author", get_text<&Icon::author>, "The author of the icon."),
    {},
};

PyType_Slot slots[] = {
    {Py_tp_doc, const_cast<char*>("A Generic structure to describe a single icon.")},
    {Py_tp_repr, reinterpret_cast<void*>(repr)},
    {Py_tp_getset, getset},
    {Py_tp_base, &PyBaseObject_Type},
    {Py_tp_dealloc, reinterpret_cast<void*>(dealloc)},
    {0, nullptr},
};

PyType_Spec spec = {
    .name = "tessivar.Icon",
    .basicsize = sizeof(IconObject),
    .itemsize = 0,
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = slots,
};

// Replaces the pending exception with RuntimeError naming the class, caused
// by it.
[[noreturn]] void throw_initialization_error() {
  ensure_error_set();
  OwnedRef cause = OwnedRef::steal(PyErr_GetRaisedException());
  OwnedRef error = checked(PyObject_CallFunction(
      PyExc_RuntimeError, "s", "An error occurred while initializing class Icon"));
  PyException_SetCause(error.get(), cause.release());
  PyErr_SetRaisedException(error.release());
  throw PythonError{};
}

}  // namespace

PyTypeObject* get() {
  PyObject* type = type_cell.get_or_init([] {
    PyObject* made = PyType_FromSpec(&spec);
    if (made == nullptr) throw_initialization_error();
    return OwnedRef::steal(made);
  });
  return reinterpret_cast<PyTypeObject*>(type);
}

OwnedRef create(const Icon& record) {
  PyTypeObject* type = get_existing();
  allocfunc alloc = type->tp_alloc != nullptr ? type->tp_alloc : PyType_GenericAlloc;
  PyObject* object = alloc(type, 0);
  if (object == nullptr) throw_python_error();
  reinterpret_cast<IconObject*>(object)->record = record;
  return OwnedRef::steal(object);
}

}  // namespace tessivar::icon_type
