// The boundary between C++ and the interpreter.
//
// Inside the module a C++ exception is how a failure travels:
//   - PythonError means "a Python exception is already set on the
//     interpreter";
//   - Fault is an internal fault, a broken invariant or a failed interpreter
//     call after which an operation cannot go on.
// No C++ exception may unwind into the interpreter. Every function the
// interpreter calls runs its body inside guard(), which turns what it
// catches into a Python exception and the entry's failure value:
// std::bad_alloc becomes MemoryError; a Fault, or any other exception,
// becomes an instance of tessivar's InternalFault class, derived directly
// from BaseException, carrying the exception's message or "internal fault".
// What goes wrong while a fault is being converted ends in
// terminate_at_ffi_boundary().
//
// One unwind is not ours to stop: when the interpreter ends a thread at exit
// (a daemon thread that wants the interpreter back while it finalizes), the
// C library unwinds that thread's stack with a forced unwind. Python code
// can run inside the module (the exception printer, a str() of a caller's
// object, the unraisable hook, a thread waiting for the module), so that
// unwind can start below any guard. It must reach the thread's start
// untouched: a guard rethrows it before anything else, no frame it can cross
// is noexcept, and nothing on its way calls the interpreter, which the thread
// no longer holds.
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

// Raises `type` with `message` (UTF-8, may hold NUL) and throws PythonError.
[[noreturn]] void raise_error(PyObject* type, std::string_view message);

// Raises an exception instance made but not yet raised, and throws
// PythonError.
[[noreturn]] void raise_error(OwnedRef exception);

// Returns a new reference from an interpreter call, or throws PythonError
// when the call failed.
inline OwnedRef checked(PyObject* new_reference) {
  if (new_reference == nullptr) throw_python_error();
  return OwnedRef::steal(new_reference);
}

// A new str with a copy of static UTF-8 text. If the interpreter cannot make
// it, its exception is printed and the operation ends in a Fault.
OwnedRef make_str(std::string_view text);

// As make_str(), for text known to be ASCII: the str is made at its exact
// size and filled with one copy, without decoding.
OwnedRef make_ascii_str(std::string_view text);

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

// Installs terminate_at_ffi_boundary() as the terminate handler of the C++
// runtime the module is linked with.
void install_terminate_handler() noexcept;

// Passes on the forced unwind that ends this thread, from inside the handler
// that caught it.
[[noreturn]] void continue_forced_unwind();

// Runs body and converts any exception it throws into a Python exception,
// returning `failed` in that case.
//
// The forced unwind that ends a thread passes through. It is the one
// exception that is not a C++ exception of the runtime at all: libstdc++
// gives it a type of its own, abi::__forced_unwind, but with no object to
// bind a handler to, and libc++ sees a foreign exception. Both enter only
// `catch (...)`, where std::current_exception() is empty for it and for
// nothing else, so it is passed on there before anything is handled.
template <typename Result, typename Body>
Result guard(Result failed, Body&& body) {
  try {
    return std::forward<Body>(body)();
  } catch (const PythonError&) {
    ensure_error_set();
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& fault) {
    raise_internal_fault(fault.what());
  } catch (...) {
    if (!std::current_exception()) continue_forced_unwind();
    raise_internal_fault(nullptr);
  }
  return failed;
}

}  // namespace tessivar
