/* The interpreter's floor for a call of get_icon, as a benchmark fixture.
 *
 * Two built-in functions with get_icon's calling convention
 * (METH_FASTCALL | METH_KEYWORDS) and one positional argument:
 *   noop(text)        returns None: the cost of the call itself;
 *   new_object(text)  returns a new instance of a tiny type allocated the
 *                     way an Icon is: the cost of a call that makes an
 *                     object.
 * It is compiled by the benchmark and never part of the package. */
#define PY_SSIZE_T_CLEAN
#include <Python.h>

typedef struct {
    PyObject_HEAD
    char payload[12];
} Small;

static PyObject *small_type;

static void small_dealloc(PyObject *self) {
    PyTypeObject *type = Py_TYPE(self);
    type->tp_free(self);
    Py_DECREF(type);
}

static PyType_Slot small_slots[] = {
    {Py_tp_dealloc, small_dealloc},
    {0, NULL},
};

static PyType_Spec small_spec = {
    .name = "tessivar_probe.Small",
    .basicsize = sizeof(Small),
    .flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
    .slots = small_slots,
};

static PyObject *noop(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    if (nargs != 1 || kwnames != NULL) {
        PyErr_SetString(PyExc_TypeError, "noop() takes one positional argument");
        return NULL;
    }
    Py_RETURN_NONE;
}

static PyObject *new_object(PyObject *module, PyObject *const *args, Py_ssize_t nargs, PyObject *kwnames) {
    if (nargs != 1 || kwnames != NULL) {
        PyErr_SetString(PyExc_TypeError, "new_object() takes one positional argument");
        return NULL;
    }
    PyTypeObject *type = (PyTypeObject *)small_type;
    return type->tp_alloc(type, 0);
}

static PyMethodDef probe_methods[] = {
    {"noop", (PyCFunction)(void (*)(void))noop, METH_FASTCALL | METH_KEYWORDS, NULL},
    {"new_object", (PyCFunction)(void (*)(void))new_object, METH_FASTCALL | METH_KEYWORDS, NULL},
    {NULL, NULL, 0, NULL},
};

static struct PyModuleDef probe_module = {
    PyModuleDef_HEAD_INIT, "tessivar_probe", NULL, 0, probe_methods,
};

PyMODINIT_FUNC PyInit_tessivar_probe(void) {
    if (small_type == NULL) {
        small_type = PyType_FromSpec(&small_spec);
        if (small_type == NULL) return NULL;
    }
    return PyModule_Create(&probe_module);
}
