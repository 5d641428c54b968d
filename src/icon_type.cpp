#include "icon_type.hpp"

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "boundary.hpp"
#include "icon_fields.hpp"
#include "object_cell.hpp"

namespace tessivar::icon_type {
namespace {

using icon_fields::kClassName;

// An Icon object: the object header and the record, nothing else. Instances
// are never changed after creation and are not tracked by the collector.
struct IconObject {
  PyObject_HEAD
  Icon record;
};

const Icon& record_of(PyObject* self) noexcept { return reinterpret_cast<const IconObject*>(self)->record; }

ObjectCell type_cell;

// Gets the type object where it must already exist. A failure to make it
// here is reported as unraisable and becomes an internal fault.
PyTypeObject* get_existing() {
  try {
    return get();
  } catch (const PythonError&) {
    PyErr_WriteUnraisable(nullptr);
    throw Fault(std::string("failed to create type object for `") + kClassName + "`");
  }
}

// A text attribute. `make` turns the static text into a new str: the SVG
// text, slug and version are ASCII by the generator's checks and are copied
// as they are; the author may hold any UTF-8 and is decoded.
template <std::string_view (Icon::*field)() const noexcept, OwnedRef (*make)(std::string_view)>
PyObject* get_text(PyObject* self, void*) {
  return guard<PyObject*>(nullptr, [self] { return make((record_of(self).*field)()).release(); });
}

PyObject* get_deprecated(PyObject* self, void*) noexcept { return PyBool_FromLong(record_of(self).deprecated()); }

PyObject* repr(PyObject* self) {
  return guard<PyObject*>(nullptr, [self] {
    PyTypeObject* type = get_existing();
    if (!PyObject_TypeCheck(self, type)) raise_error(conversion_error(self, kClassName));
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
    return make_ascii_str({text, static_cast<std::size_t>(end - text)}).release();
  });
}

// The record's texts are static; freeing an instance releases the object and
// the reference to its type that the allocator took, nothing else.
void dealloc(PyObject* self) noexcept {
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

constexpr PyGetSetDef read_only(icon_fields::Position position, getter get) noexcept {
  const icon_fields::Field& field = icon_fields::kFields[position];
  return {.name = field.name, .get = get, .set = nullptr, .doc = field.doc, .closure = nullptr};
}

PyGetSetDef getset[] = {
    read_only(icon_fields::kSvg, get_text<&Icon::svg, make_ascii_str>),
    read_only(icon_fields::kSlug, get_text<&Icon::slug, make_ascii_str>),
    read_only(icon_fields::kVersion, get_text<&Icon::version, make_ascii_str>),
    read_only(icon_fields::kDeprecated, get_deprecated),
    read_only(icon_fields::kAuthor, get_text<&Icon::author, make_str>),
    {},
};
static_assert(std::size(getset) == icon_fields::kFieldCount + 1);

PyType_Slot slots[] = {
    {Py_tp_doc, const_cast<char*>(icon_fields::kClassDoc)},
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
      PyExc_RuntimeError, "s", (std::string("An error occurred while initializing class ") + kClassName).c_str()));
  PyException_SetCause(error.get(), cause.release());
  raise_error(std::move(error));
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
  PyObject* object = type->tp_alloc(type, 0);
  if (object == nullptr) throw_python_error();
  reinterpret_cast<IconObject*>(object)->record = record;
  return OwnedRef::steal(object);
}

}  // namespace tessivar::icon_type
