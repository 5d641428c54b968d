#include "boundary.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif

#include "object_cell.hpp"

#if defined(_LIBCPPABI_VERSION)
#include <pthread.h>

namespace __cxxabiv1 {
// The C++ ABI's per-thread exception state; libc++abi exports the function
// without declaring it in its headers.
struct __cxa_eh_globals;
extern "C" __cxa_eh_globals* __cxa_get_globals();
}  // namespace __cxxabiv1
#endif

namespace tessivar {
namespace {

constexpr const char kNoErrorSet[] = "attempted to fetch exception but none was set";
constexpr const char kDefaultFaultMessage[] = "internal fault";

ObjectCell internal_fault_class;

PyObject* get_internal_fault_class() {
  return internal_fault_class.get_or_init(
      [] { return checked(PyErr_NewException("tessivar.InternalFault", PyExc_BaseException, nullptr)); });
}

// A new str with a copy of UTF-8 text that a caller passed in.
OwnedRef text_str(std::string_view text) {
  return checked(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

// The str made from static text, or, if the interpreter could not make it,
// its exception printed and a Fault: the module's own text always converts,
// so failing here is a broken operation, not a caller's error.
OwnedRef static_text_str(PyObject* str) {
  if (str == nullptr) {
    PyErr_PrintEx(0);
    throw Fault("Python API call failed");
  }
  return OwnedRef::steal(str);
}

}  // namespace

void ensure_error_set() noexcept {
  if (!PyErr_Occurred()) PyErr_SetString(PyExc_SystemError, kNoErrorSet);
}

void throw_python_error() {
  ensure_error_set();
  throw PythonError{};
}

void raise_error(PyObject* type, std::string_view message) {
  PyErr_SetObject(type, text_str(message).get());
  throw PythonError{};
}

void raise_error(OwnedRef exception) {
  PyErr_SetRaisedException(exception.release());
  throw PythonError{};
}

OwnedRef make_str(std::string_view text) {
  return static_text_str(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

OwnedRef make_ascii_str(std::string_view text) {
  PyObject* str = PyUnicode_New(static_cast<Py_ssize_t>(text.size()), 127);
  if (str != nullptr) std::memcpy(PyUnicode_1BYTE_DATA(str), text.data(), text.size());
  return static_text_str(str);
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
  message += '\'';
  return checked(PyObject_CallOneArg(PyExc_TypeError, text_str(message).get()));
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
  // The wording is fixed: it is how an escaped exception is recognised in
  // logs and by the tests, so it stays exactly as it is.
  std::fputs("uncaught panic at ffi boundary\n", stderr);
  std::fflush(stderr);
  std::abort();
}

void install_terminate_handler() noexcept { std::set_terminate(terminate_at_ffi_boundary); }

void continue_forced_unwind() {
#if defined(_LIBCPPABI_VERSION)
  // libc++abi rethrows a foreign exception with _Unwind_RaiseException, which
  // starts a new search instead of going on with the forced unwind, and with
  // no handler above that ends in std::terminate. The thread is being ended,
  // so its end starts again from here, as the interpreter started it. First
  // the runtime forgets the exception it caught, as its own rethrow would:
  // leaving this handler would otherwise delete the C library's exception
  // object, which aborts the process. The caught exceptions are the first
  // member of the per-thread state of the C++ ABI, and a foreign exception
  // is only ever caught alone.
  *reinterpret_cast<void**>(abi::__cxa_get_globals()) = nullptr;
  pthread_exit(nullptr);
#else
  throw;
#endif
}

}  // namespace tessivar
