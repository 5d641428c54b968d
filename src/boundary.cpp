#include "boundary.hpp"

#include <cstdio>
#include <cstdlib>

#include "object_cell.hpp"

namespace tessivar {
namespace {

constexpr const char kNoErrorSet[] = "attempted to fetch exception but none was set";
constexpr const char kDefaultFaultMessage[] = "internal fault";

ObjectCell internal_fault_class;

PyObject* get_internal_fault_class() {
  return internal_fault_class.get_or_init([] {
    return checked(PyErr_NewException("tessivar.InternalFault", PyExc_BaseException, nullptr));
  });
}

}  // namespace

void ensure_error_set() noexcept {
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, kNoErrorSet);
}

void throw_python_error() {
  ensure_error_set();
  throw PythonError{};
}

OwnedRef make_str(std::string_view text) {
  PyObject* str = PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
  if (str == nullptr) {
    PyErr_PrintEx(0);
    throw Fault("Python API call failed");
  }
  return OwnedRef::steal(str);
}

OwnedRef conversion_error(PyObject* value, std::string_view expected_type) {
  std::string message = "'";
  OwnedRef qualname = OwnedRef::steal(PyType_GetQualName(Py_TYPE(value)));
  Py_ssize_t length = 0;
  const char* name = qualname ? PyUnicode_AsUTF8AndSize(qualname.get(), &length) : nullptr;
  if (name != nullptr) {
    message.append(name, static_cast<std::size_t>(length));
  } else {
    PyErr_Clear();
    message += "<failed to extract type name>";
  }
  message += "' object cannot be converted to '";
  message += expected_type;
  message += "'";
  OwnedRef text = checked(
      PyUnicode_FromStringAndSize(message.data(), static_cast<Py_ssize_t>(message.size())));
  return checked(PyObject_CallOneArg(PyExc_TypeError, text.get()));
}

void raise_internal_fault(const char* message) noexcept {
  // Converting a fault must not fail in a way that unwinds: if the class or
  // the message cannot be made, the interpreter's own error (a MemoryError)
  // is what the caller gets.
  PyObject* fault_class = nullptr;
  try {
    fault_class = get_internal_fault_class();
  } catch (const PythonError&) {
    return;
  }
  PyErr_SetString(fault_class, message != nullptr ? message : kDefaultFaultMessage);
}

void terminate_at_ffi_boundary() noexcept {
  std::fputs("uncaught panic at ffi boundary\n", stderr);
  std::fflush(stderr);
  std::abort();
}

void install_terminate_handler() noexcept { std::set_terminate(terminate_at_ffi_boundary); }

}  // namespace tessivar
