#include "finder/get_icon.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "boundary.hpp"
#include "finder/lookup.hpp"
#include "icon_type.hpp"

namespace tessivar::finder {
namespace {

constexpr std::string_view kParameter = "slug";

std::string utf8_of(PyObject* str) {
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(str, &size);
  if (utf8 == nullptr) throw PythonError{};
  return {utf8, static_cast<std::size_t>(size)};
}

// The UTF-8 text of a str for an error message, with lone surrogates shown
// as U+FFFD, one for each byte of their encoded form.
std::string readable_utf8(PyObject* text) {
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text, &size)) return {utf8, static_cast<std::size_t>(size)};
  PyErr_Clear();
  OwnedRef bytes = checked(PyUnicode_AsEncodedString(text, "utf-8", "surrogatepass"));
  OwnedRef lossy =
      checked(PyUnicode_DecodeUTF8(PyBytes_AS_STRING(bytes.get()), PyBytes_GET_SIZE(bytes.get()), "replace"));
  return utf8_of(lossy.get());
}

// str() of a keyword name for an error message. A name whose str() fails is
// reported as unraisable and shown by its type.
std::string render_keyword(PyObject* name) {
  OwnedRef text = OwnedRef::steal(PyObject_Str(name));
  if (!text) {
    PyErr_WriteUnraisable(name);
    OwnedRef type_name = OwnedRef::steal(PyType_GetName(Py_TYPE(name)));
    const char* utf8 = type_name ? PyUnicode_AsUTF8(type_name.get()) : nullptr;
    if (utf8 == nullptr) {
      PyErr_Clear();
      return "<unprintable object>";
    }
    return std::string("<unprintable ") + utf8 + " object>";
  }
  std::string rendered = readable_utf8(text.get());
  // str() may have made an object of the caller's whose finalizer runs
  // Python code. It is released here, not by a destructor, so that a thread
  // the interpreter ends in that code can unwind (boundary.hpp).
  Py_DECREF(text.release());
  return rendered;
}

[[noreturn]] void throw_unexpected_keyword(PyObject* name) {
  raise_error(PyExc_TypeError, "get_icon() got an unexpected keyword argument '" + render_keyword(name) + "'");
}

// An exact TypeError about the argument becomes "argument 'slug': ..." with
// the same cause, which also suppresses its context; anything else stays as
// it is.
OwnedRef argument_error(OwnedRef error) {
  if (Py_TYPE(error.get()) != reinterpret_cast<PyTypeObject*>(PyExc_TypeError)) return error;
  OwnedRef text = checked(PyObject_Str(error.get()));
  OwnedRef message = checked(PyUnicode_FromFormat("argument 'slug': %U", text.get()));
  OwnedRef wrapped = checked(PyObject_CallOneArg(PyExc_TypeError, message.get()));
  PyException_SetCause(wrapped.get(), PyException_GetCause(error.get()));
  return wrapped;
}

[[noreturn]] void throw_argument_error(OwnedRef error) { raise_error(argument_error(std::move(error))); }

// The slug argument of a fast call, as the UTF-8 text inside the str.
SlugText parse_slug(PyObject* const* args, Py_ssize_t positional, PyObject* keyword_names) {
  if (positional == 1 && keyword_names == nullptr && PyUnicode_Check(args[0]) && PyUnicode_IS_COMPACT_ASCII(args[0])) {
    // The common call, get_icon(text) with ASCII text: the UTF-8 form of a
    // compact ASCII string is its own data, which PyUnicode_AsUTF8AndSize
    // would return.
    return {static_cast<const char*>(PyUnicode_DATA(args[0])), static_cast<std::size_t>(PyUnicode_GET_LENGTH(args[0]))};
  }
  PyObject* slug = positional > 0 ? args[0] : nullptr;
  if (positional > 1) {
    // "1 positional arguments" is the message callers match on, plural
    // included; it is not to be corrected.
    raise_error(PyExc_TypeError,
                "get_icon() takes 1 positional arguments but " + std::to_string(positional) + " were given");
  }
  if (keyword_names != nullptr) {
    const Py_ssize_t keywords = PyTuple_GET_SIZE(keyword_names);
    for (Py_ssize_t i = 0; i < keywords; ++i) {
      PyObject* name = PyTuple_GET_ITEM(keyword_names, i);
      Py_ssize_t size = 0;
      const char* utf8 = PyUnicode_AsUTF8AndSize(name, &size);
      if (utf8 == nullptr) {
        PyErr_Clear();
        throw_unexpected_keyword(name);
      }
      if (std::string_view(utf8, static_cast<std::size_t>(size)) != kParameter) throw_unexpected_keyword(name);
      if (slug != nullptr) raise_error(PyExc_TypeError, "get_icon() got multiple values for argument 'slug'");
      slug = args[positional + i];
    }
  }
  if (slug == nullptr) raise_error(PyExc_TypeError, "get_icon() missing 1 required positional argument: 'slug'");

  if (!PyUnicode_Check(slug)) throw_argument_error(conversion_error(slug, kStrTypeName));
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(slug, &size);
  if (utf8 == nullptr) throw_argument_error(OwnedRef::steal(PyErr_GetRaisedException()));
  return {utf8, static_cast<std::size_t>(size)};
}

PyObject* get_icon_entry(PyObject* /*module*/, PyObject* const* args, Py_ssize_t positional, PyObject* keyword_names) {
  return guard<PyObject*>(nullptr, [&] {
    const std::optional<Icon> icon = get_icon(parse_slug(args, positional, keyword_names));
    if (!icon) return Py_NewRef(Py_None);
    return icon_type::create(*icon).release();
  });
}

PyMethodDef get_icon_definition = {
    .ml_name = "get_icon",
    .ml_meth = reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(get_icon_entry)),
    .ml_flags = METH_FASTCALL | METH_KEYWORDS,
    // The signature line only: __text_signature__ is "(slug)", __doc__ None.
    .ml_doc = "get_icon(slug)\n--\n\n",
};

}  // namespace

OwnedRef make_get_icon_function(PyObject* module) {
  OwnedRef module_name = checked(PyModule_GetNameObject(module));
  return checked(PyCMethod_New(&get_icon_definition, module, module_name.get(), nullptr));
}

}  // namespace tessivar::finder
