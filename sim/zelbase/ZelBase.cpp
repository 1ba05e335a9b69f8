// Stand-in for the suite's base component library. The wizard only needs it to load and
// initialise; it creates no objects through it, so every class is unknown here.
#include "platform/Guid.h"
#include "platform/WinTypes.h"

#define ZEL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr DWORD kExpectedFirstWord = 256;

}  // namespace

ZEL_EXPORT HRESULT InitLibs(void* initBlock) {
  if (initBlock == nullptr) return E_POINTER;
  const DWORD firstWord = *static_cast<const DWORD*>(initBlock);
  return firstWord == kExpectedFirstWord ? S_OK : E_INVALIDARG;
}

ZEL_EXPORT HRESULT CreateObject(REFCLSID /*clsid*/, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  return E_NOTIMPL;
}
