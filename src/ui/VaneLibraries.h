#pragma once
// The UI engine's two libraries (vanes.dll and Utils/VaneUIProxy.dll), loaded through the
// verified loader, and their exports, resolved by name. The libraries stay loaded for good, so
// the exports and the process-wide objects they hand out stay valid once resolved.
#include <string>

#include "vane/Vane.h"

namespace zel {

struct VaneExports {
  PFN_GetMainThreadClub getMainThreadClub = nullptr;
  PFN_DllGetClassObject dllGetClassObject = nullptr;
  PFN_GetVaneUIProxy getVaneUIProxy = nullptr;
  PFN_GetMiniUICompatible getMiniUICompatible = nullptr;
  PFN_GetChangeSkinManager getChangeSkinManager = nullptr;        // optional
  PFN_CreateImageStaticObject createImageStaticObject = nullptr;  // optional
};

// Loads (or finds already loaded) both libraries and resolves their exports. Every export is
// required except GetChangeSkinManager and CreateImageStaticObject, which nothing needs to
// start. On success the exports are published process-wide; on failure `error` (when given)
// names the library or export at fault.
HRESULT LoadVaneLibraries(const std::wstring& engineLibrary, const std::wstring& proxyLibrary,
                          std::wstring* error = nullptr);
// The published exports; null until LoadVaneLibraries succeeded.
const VaneExports* LoadedVaneExports();

// An engine object of a class id (root, page loader, window host) from the engine's class
// factory. E_FAIL before the libraries are loaded.
HRESULT CreateVaneObject(REFCLSID clsid, REFIID iid, void** object);
HRESULT CreateVaneRoot(ComPtr<IVaneRoot>* root);

// Initialises the proxy with the engine root, once per process: after a success later calls
// only answer S_OK. The proxy must be there (GetVaneUIProxy) and GetMiniUICompatible must
// answer; a failed attempt leaves the proxy uninitialised and may be repeated.
HRESULT InitializeVaneProxy(IVaneRoot* root, std::wstring* error = nullptr);
// The proxy once it is initialised; null before.
IVaneUIProxy* InitializedVaneProxy();

// Why the last engine call on this thread failed, as the engine words it (empty when unknown).
std::wstring VaneErrorText(IVaneRoot* root);

}  // namespace zel
