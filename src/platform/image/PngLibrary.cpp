#include "platform/image/PngLibrary.h"

#include "platform/Library.h"
#include "platform/Strings.h"

// The run-time name of the library whose header this is built against ("libpng16.so.16"): the
// soname, so an update of the same series is picked up and another series is never mixed in.
#define ZEL_PNG_TEXT(x) #x
#define ZEL_PNG_SONAME(dll, so) "libpng" ZEL_PNG_TEXT(dll) ".so." ZEL_PNG_TEXT(so)

namespace zel {
namespace {

template <class Function>
bool Resolve(HMODULE module, const char* name, Function& out, std::wstring& error) {
  out = reinterpret_cast<Function>(GetProcAddress(module, name));
  if (out == nullptr) error = L"the PNG library lacks " + Utf8ToWide(name);
  return out != nullptr;
}

struct LoadedPng {
  PngFunctions functions;
  std::wstring error;
  bool ok = false;
};

}  // namespace

bool LoadPngFunctions(const wchar_t* name, PngFunctions& out, std::wstring& error) {
  HMODULE module = LoadLibraryW(name);
  if (module == nullptr) {
    error = L"cannot load the PNG library " + std::wstring(name) + L": " + LastLibraryError();
    return false;
  }
  PngFunctions f;
  if (!Resolve(module, "png_sig_cmp", f.sigCmp, error) ||
      !Resolve(module, "png_image_begin_read_from_memory", f.beginReadFromMemory, error) ||
      !Resolve(module, "png_image_finish_read", f.finishRead, error) ||
      !Resolve(module, "png_image_free", f.free, error)) {
    FreeLibrary(module);
    return false;
  }
  out = f;
  return true;  // the module's reference is never dropped: decoders may run until the process ends
}

const PngFunctions* PngLibrary(std::wstring* error) {
  static const LoadedPng loaded = [] {
    LoadedPng result;
    result.ok = LoadPngFunctions(L"" ZEL_PNG_SONAME(PNG_LIBPNG_VER_DLLNUM, PNG_LIBPNG_VER_SONUM), result.functions,
                                 result.error);
    return result;
  }();
  if (!loaded.ok && error != nullptr) *error = loaded.error;
  return loaded.ok ? &loaded.functions : nullptr;
}

}  // namespace zel
