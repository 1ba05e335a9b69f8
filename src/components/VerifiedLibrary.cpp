/*
 * Loads a suite library in one of two ways: it reuses a module already in the process, or it opens
 * the file through the trust check and loads from that same open descriptor.
 */
#include "components/VerifiedLibrary.h"

#include "platform/FileTrust.h"
#include "platform/Paths.h"

namespace {

HMODULE LoadTrusted(const wchar_t* path) {
  const auto file = zel::OpenTrustedFile(path);
  if (!file) return nullptr;
  return zel::LoadLibraryFromDescriptor(file->Fd(), path);
}

bool Usable(const wchar_t* path) { return path != nullptr && *path != L'\0'; }

}  // namespace

HMODULE LoadVerifiedLibrary(const wchar_t* path) {
  if (!Usable(path)) return nullptr;
  // An existing module gets one more reference. If that fails, control falls through to a checked
  // load from the file.
  if (HMODULE loaded = GetModuleHandleW(path)) {
    if (HMODULE again = zel::AddLibraryReference(loaded)) return again;
    // Freed in between: load it afresh, checked like any other.
  }
  return LoadTrusted(path);
}

HMODULE LoadVerifiedLibraryKeepLoaded(const wchar_t* path) {
  if (!Usable(path)) return nullptr;
  if (HMODULE loaded = GetModuleHandleW(path)) return loaded;
  if (!zel::PathFileExists(path)) return nullptr;
  return LoadTrusted(path);
}
