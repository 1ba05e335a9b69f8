// The exports of vanes.dll, resolved by name by the program.
#include "core/Club.h"
#include "core/Root.h"

#define VANE_EXPORT extern "C" __attribute__((visibility("default")))

VANE_EXPORT IVaneMainThreadClub* GetMainThreadClub() { return zel::vane::MainThreadClub(); }

VANE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  return zel::vane::GetClassFactory(clsid, iid, object);
}
