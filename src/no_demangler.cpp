// The module's own __cxa_demangle, which never demangles.
//
// Where the C++ runtime is linked in statically, its default terminate
// handler names the type of an uncaught exception through __cxa_demangle, and
// so brings the whole Itanium demangler along: under libc++abi some 1300
// dynamic relocations (the vtables of its node classes) and 50 KB of code,
// under libstdc++ 40 KB. The module never demangles, and it replaces that
// handler with terminate_at_ffi_boundary() when it is first imported. With
// this definition in the module's own objects, the linker has no reason to
// take the runtime's from its archive. It is hidden like every other symbol
// of the module, so code elsewhere in the process keeps its own.
#include <cstddef>

extern "C" char* __cxa_demangle(const char* /*mangled_name*/, char* /*output_buffer*/, std::size_t* /*length*/,
                                int* status) noexcept {
  // -2: "not a valid name under the C++ ABI mangling rules", after which a
  // caller shows the mangled name as it is.
  if (status != nullptr) *status = -2;
  return nullptr;
}
