#pragma once
// Shared libraries with the shapes of the Windows loader, on top of the dynamic linker.
// Libraries load with every symbol bound at once and nothing exported to later loads
// (RTLD_NOW | RTLD_LOCAL). A module handle stays valid until its last FreeLibrary.
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

struct HINSTANCE__;  // never defined: a module handle is only ever compared and passed back
using HMODULE = HINSTANCE__*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

// Loads the library (or adds a reference to it when it is already loaded); null on failure.
HMODULE LoadLibraryW(const wchar_t* path);
// Drops one reference; FALSE for null or a handle that this loader did not hand out.
BOOL FreeLibrary(HMODULE module);
// An exported symbol by name, or null. Cast to the export's own function type before calling.
FARPROC GetProcAddress(HMODULE module, const char* name);
// A loaded module by full path, or by file name alone when `name` holds no "/"; adds no
// reference. Null `name` gives the program itself. Null when nothing matches.
HMODULE GetModuleHandleW(const wchar_t* name);

namespace zel {

// Loads the very file open on `fd` (the caller keeps its descriptor), so that what was checked
// on that descriptor is what runs; the module answers to `realPath` in GetModuleHandleW and
// GetModuleFileNameW.
HMODULE LoadLibraryFromDescriptor(int fd, std::wstring_view realPath);
// Another reference to exactly this loaded module, without reopening any file; null when the
// module is no longer loaded.
HMODULE AddLibraryReference(HMODULE module);
// Full file name of a loaded module (the program's own for null); empty when unknown.
std::wstring ModuleFileNameOf(HMODULE module);
// Why the last failed load on this thread failed (the dynamic linker's message).
std::wstring LastLibraryError();

}  // namespace zel
