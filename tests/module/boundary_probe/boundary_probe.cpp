// A test extension around the module's boundary helpers, built and linked
// exactly as the module is.
//
// Its entry points throw what the module's own entry points could meet, so
// the tests can show what reaches the interpreter, without any hook in the
// shipped module.
#include <Python.h>

#include <pthread.h>

#include <new>
#include <stdexcept>

#include "boundary.hpp"

namespace {

using tessivar::Fault;
using tessivar::guard;
using tessivar::PythonError;

PyObject* throw_fault(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr, []() -> PyObject* { throw Fault("broken invariant"); });
}

PyObject* throw_foreign(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr, []() -> PyObject* { throw 42; });
}

PyObject* throw_standard(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr, []() -> PyObject* { throw std::out_of_range("index 1 of 1"); });
}

PyObject* throw_bad_alloc(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr, []() -> PyObject* { throw std::bad_alloc(); });
}

PyObject* throw_python_error(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr,
                          []() -> PyObject* { tessivar::raise_error(PyExc_ValueError, "from the interpreter"); });
}

PyObject* throw_python_error_unset(PyObject*, PyObject*) {
  return guard<PyObject*>(nullptr, []() -> PyObject* { throw PythonError{}; });
}

// Ends the calling thread from inside a guard, as the interpreter does to a
// daemon thread that wants it back at exit: detached from the interpreter,
// holding a reference, with the C library's pthread_exit.
PyObject* end_thread_inside_guard(PyObject*, PyObject* held) {
  return guard<PyObject*>(nullptr, [held]() -> PyObject* {
    tessivar::OwnedRef reference = tessivar::OwnedRef::share(held);
    PyEval_SaveThread();
    pthread_exit(nullptr);
  });
}

[[gnu::noinline]] void fail_outside_a_guard() { throw Fault("escaped"); }

PyObject* throw_outside_guard(PyObject*, PyObject*) {
  fail_outside_a_guard();
  Py_RETURN_NONE;
}

PyMethodDef methods[] = {
    {"throw_fault", throw_fault, METH_NOARGS, nullptr},
    {"throw_foreign", throw_foreign, METH_NOARGS, nullptr},
    {"throw_standard", throw_standard, METH_NOARGS, nullptr},
    {"throw_bad_alloc", throw_bad_alloc, METH_NOARGS, nullptr},
    {"throw_python_error", throw_python_error, METH_NOARGS, nullptr},
    {"throw_python_error_unset", throw_python_error_unset, METH_NOARGS, nullptr},
    {"end_thread_inside_guard", end_thread_inside_guard, METH_O, nullptr},
    {"throw_outside_guard", throw_outside_guard, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module_definition = {
    .m_base = PyModuleDef_HEAD_INIT,
    .m_name = "boundary_probe",
    .m_doc = nullptr,
    .m_size = 0,
    .m_methods = methods,
    .m_slots = nullptr,
    .m_traverse = nullptr,
    .m_clear = nullptr,
    .m_free = nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_boundary_probe() {
  tessivar::install_terminate_handler();
  return PyModule_Create(&module_definition);
}
