#include "platform/shared_library.h"

#include <dlfcn.h>

namespace platform {

void* OpenSharedLibrary(const char* const* names, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (void* handle = ::dlopen(names[i], RTLD_NOW | RTLD_LOCAL)) return handle;
  return nullptr;
}

void* SharedSymbol(void* library, const char* symbol) {
  return library != nullptr ? ::dlsym(library, symbol) : nullptr;
}

}  // namespace platform
