// The boundary between C++ and the interpreter.
//
// Inside the module a C++ exception is how a failure travels:
//   - PythonError means "a Python exception is already set on the
//     interpreter";
//   - Fault is an internal fault, a broken invariant or a failed interpreter
//     call after which an operation cannot go on.
// No exception may unwind into the interpreter. Every function the
// interpreter calls is noexcept and runs its body inside guard(), which turns
// what it catches into a Python exception and the entry's failure value:
// std::bad_alloc becomes MemoryError; a Fault, or any other exception,
// becomes an instance of tessivar's InternalFault class, derived directly
// from BaseException, carrying the exception's message or "internal fault".
// Anything that escapes a guard, or goes wrong while a fault is being
// converted, ends in terminate_at_ffi_boundary().
#pragma once

#include <Python.h>

#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "pyref.hpp"

namespace tessivar {

struct PythonError {};

class Fault : public std::exception {
 public:
  explicit Fault(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// Throws PythonError for the exception the interpreter has set, first
// setting SystemError if a failed interpreter call left none.
[[noreturn]] void throw_python_error();

// Returns a new reference from an interpreter call, or throws PythonError
// when the call failed.
inline OwnedRef checked(PyObject* new_reference) {
  if (new_reference == nullptr) throw_python_error();
  return OwnedRef::steal(new_reference);
}

// A new str with a copy of static UTF-8 text. If the interpreter cannot make
// it, its exception is printed and the operation ends in a Fault.
OwnedRef make_str(std::string_view text);

// The names that end "' object cannot be converted to '...'" messages.
inline constexpr std::string_view kStrTypeName = "str";
inline constexpr std::string_view kListTypeName = "list";

// A TypeError, not yet raised, saying that `value` cannot be converted to
// `expected_type`: "'int' object cannot be converted to 'str'".
OwnedRef conversion_error(PyObject* value, std::string_view expected_type);

// Sets the Python exception for an internal fault.
void raise_internal_fault(const char* message) noexcept;

// Makes sure an exception is set after a failure was reported.
void ensure_error_set() noexcept;

// Writes the diagnostic for an exception that could not be converted at the
// boundary, then aborts the process. Installed as the terminate handler.
[[noreturn]] void terminate_at_ffi_boundary() noexcept;

// Installs terminate_at_ffi_boundary() as the process's terminate handler.
void install_terminate_handler() noexcept;

// Runs body and converts any exception it throws into a Python exception,
// returning `failed` in that case.
template <typename Result, typename Body>
Result guard(Result failed, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const PythonError&) {
    ensure_error_set();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& fault) {
    raise_internal_fault(fault.what());
  } catch (...) {
    raise_internal_fault(nullptr);
  }
  return failed;
}

// As guard(), for operations that cannot return a failure (deallocation):
// a failure is reported through the interpreter's unraisable-exception hook,
// with `context` as the object it happened in.
template <typename Body>
void guard_unraisable(PyObject* context, Body&& body) noexcept {
  if (guard(false, [&] {
        std::forward<Body>(body)();
        return true;
      })) {
    return;
  }
  PyErr_WriteUnraisable(context);
}

}  // namespace tessivar
