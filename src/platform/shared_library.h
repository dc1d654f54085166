// Outside libraries that only a few destinations need (CUPS, the PDF drawing) are loaded when
// first used instead of with the program: each costs milliseconds of every start that never
// prints. A table of calls is filled from the library by name; a library or a call that is
// missing leaves the table unloaded, and what needs it reports a failure.
#pragma once

#include <cstddef>

namespace platform {

// Opens the first of the names that loads (nullptr: none does). The handle lives as long as
// the process.
void* OpenSharedLibrary(const char* const* names, std::size_t count);
// The address of symbol in library, nullptr when it has none.
void* SharedSymbol(void* library, const char* symbol);

}  // namespace platform

// Declares a member `name` of the type of a pointer to the library function `name`.
#define QUINTARA_CALL_MEMBER(name) decltype(&::name) name = nullptr;
// Fills member `name` of `calls` from `library`; clears `ok` when it is missing.
#define QUINTARA_CALL_LOAD(name)                                                               \
  calls.name = reinterpret_cast<decltype(calls.name)>(platform::SharedSymbol(library, #name)); \
  ok = ok && calls.name != nullptr;
