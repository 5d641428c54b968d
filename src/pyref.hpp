// Owning references to Python objects.
//
// An OwnedRef holds one strong reference and releases it when it goes out of
// scope. It is move-only, so the reference has exactly one owner at a time;
// release() hands it over explicitly, for instance to the interpreter when a
// function returns.
//
// A thread that the interpreter ends at exit unwinds through the module
// without holding the interpreter (see boundary.hpp); the references it
// held then stay with the exiting process instead of being released.
#pragma once

#include <Python.h>

#include <utility>

namespace tessivar {

class OwnedRef {
 public:
  OwnedRef() noexcept = default;

  // Takes over a reference the caller already owns (a "new reference").
  static OwnedRef steal(PyObject* object) noexcept { return OwnedRef(object); }

  // Takes a reference of its own to a borrowed object.
  static OwnedRef share(PyObject* object) noexcept {
    Py_XINCREF(object);
    return OwnedRef(object);
  }

  OwnedRef(OwnedRef&& other) noexcept : object_(other.release()) {}
  OwnedRef& operator=(OwnedRef&& other) noexcept {
    OwnedRef(std::move(other)).swap(*this);
    return *this;
  }
  OwnedRef(const OwnedRef&) = delete;
  OwnedRef& operator=(const OwnedRef&) = delete;
  ~OwnedRef() {
    if (object_ != nullptr && PyThreadState_GetUnchecked() != nullptr) Py_DECREF(object_);
  }

  PyObject* get() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  // Gives up ownership without releasing: the caller now owns the reference.
  [[nodiscard]] PyObject* release() noexcept { return std::exchange(object_, nullptr); }

  void swap(OwnedRef& other) noexcept { std::swap(object_, other.object_); }

 private:
  explicit OwnedRef(PyObject* object) noexcept : object_(object) {}

  PyObject* object_ = nullptr;
};

}  // namespace tessivar
