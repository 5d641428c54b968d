// The module's init function: creates the module object once per process and
// hands out that same object on every later call from the same interpreter.
#include <Python.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <system_error>

#include "boundary.hpp"
#include "py_binding/module_object.hpp"

namespace tessivar {
namespace {

// The interpreter the module was first initialised in; -1 until then. Only
// ever changed from -1, so exactly one interpreter is recorded.
std::atomic<std::int64_t> recorded_interpreter{-1};

// The completely built module object, holding one strong reference for the
// rest of the process. Filled by one thread at a time, under fill_mutex.
std::atomic<PyObject*> module_cell{nullptr};
std::mutex fill_mutex;
thread_local bool filling_on_this_thread = false;

void check_interpreter() {
  const std::int64_t id = PyInterpreterState_GetID(PyInterpreterState_Get());
  if (id == -1) throw_python_error();
  std::int64_t expected = -1;
  if (!recorded_interpreter.compare_exchange_strong(expected, id) && expected != id) {
    raise_error(PyExc_ImportError, "module tessivar does not support sub-interpreters");
  }
}

// Waits for the right to fill the module cell with this thread detached from
// the interpreter, so that a thread filling it meanwhile can finish.
// Reattaching is not left to a destructor: at exit the interpreter may end
// this thread right there, and its unwind must be free to leave (releasing
// the lock on its way).
std::unique_lock<std::mutex> wait_for_fill_turn() {
  std::unique_lock<std::mutex> lock(fill_mutex, std::defer_lock);
  PyThreadState* thread_state = PyEval_SaveThread();
  try {
    lock.lock();
  } catch (const std::system_error&) {
    PyEval_RestoreThread(thread_state);
    throw;
  }
  PyEval_RestoreThread(thread_state);
  return lock;
}

OwnedRef create_module() {
  check_interpreter();
  if (PyObject* module = module_cell.load()) return OwnedRef::share(module);
  if (filling_on_this_thread) {
    // Code run while the module is built imports it again: waiting for the
    // cell here would wait for ourselves.
    raise_error(PyExc_ImportError, "cannot import module tessivar while it is being initialized");
  }
  std::unique_lock<std::mutex> fill_turn = wait_for_fill_turn();
  if (PyObject* module = module_cell.load()) return OwnedRef::share(module);
  filling_on_this_thread = true;
  struct Done {
    ~Done() { filling_on_this_thread = false; }
  } done;
  PyObject* module = py_binding::build_module().release();
  module_cell.store(module);
  return OwnedRef::share(module);
}

}  // namespace
}  // namespace tessivar

// Not noexcept, like every entry point: see boundary.hpp.
PyMODINIT_FUNC PyInit_tessivar() {
  [[maybe_unused]] static const bool terminate_handler_installed = (tessivar::install_terminate_handler(), true);
  return tessivar::guard<PyObject*>(nullptr, [] { return tessivar::create_module().release(); });
}
