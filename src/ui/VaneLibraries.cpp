/*
 * Loads the engine and proxy libraries through the verified loader and resolves their exports into
 * one table, which is published to all threads. Helpers built on that table make class-factory
 * objects and the engine root, initialise the proxy once, and fetch the engine's error text. The
 * first successful load fixes the table, and g_published lets readers see it without taking
 * g_lock. Proxy initialisation has its own lock and counts as done only after the proxy has
 * accepted a root.
 */
#include "ui/VaneLibraries.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "components/VerifiedLibrary.h"
#include "platform/Strings.h"

namespace zel {
namespace {

std::mutex g_lock;
// Written once under g_lock; the libraries they point into stay loaded for good.
std::unique_ptr<VaneExports> g_exports;  // guarded by g_lock
// The release store and acquire load make the table's fields visible to any reader that sees the
// pointer.
std::atomic<const VaneExports*> g_published{nullptr};

// Set once the proxy accepted the root; a failed attempt may be repeated.
std::mutex g_proxyLock;
// Read without g_proxyLock by InitializedVaneProxy, hence atomic; under the lock a relaxed load is
// enough, because the lock orders it.
std::atomic<IVaneUIProxy*> g_proxy{nullptr};

void SetError(std::wstring* error, std::wstring text) {
  if (error != nullptr) *error = std::move(text);
}

template <class F>
bool Resolve(HMODULE module, const char* name, F* entry, std::wstring* error, const std::wstring& library) {
  *entry = reinterpret_cast<F>(GetProcAddress(module, name));
  if (*entry == nullptr) SetError(error, library + L": export " + Utf8ToWide(name) + L" is missing");
  return *entry != nullptr;
}

HMODULE Load(const std::wstring& path, std::wstring* error) {
  HMODULE module = LoadVerifiedLibraryKeepLoaded(path.c_str());
  if (module == nullptr) SetError(error, path + L": cannot be loaded (missing, not trusted or broken)");
  return module;
}

}  // namespace

HRESULT LoadVaneLibraries(const std::wstring& engineLibrary, const std::wstring& proxyLibrary, std::wstring* error) {
  HMODULE engine = Load(engineLibrary, error);
  // A failure of the first library returns before the second is tried, so error names only the
  // engine library.
  if (engine == nullptr) return E_FAIL;
  HMODULE proxy = Load(proxyLibrary, error);
  if (proxy == nullptr) return E_FAIL;
  VaneExports found;
  // The && chain stops at the first missing export, so error names that one alone and nothing is
  // published.
  const bool ok =
      Resolve(engine, kVaneExportGetMainThreadClub, &found.getMainThreadClub, error, engineLibrary) &&
      Resolve(engine, kVaneExportDllGetClassObject, &found.dllGetClassObject, error, engineLibrary) &&
      Resolve(proxy, kVaneExportGetVaneUIProxy, &found.getVaneUIProxy, error, proxyLibrary) &&
      Resolve(proxy, kVaneExportGetMiniUICompatible, &found.getMiniUICompatible, error, proxyLibrary);
  if (!ok) return E_FAIL;
  // The two optional exports are looked up without Resolve, so when they are absent they stay null
  // and no error is written.
  found.getChangeSkinManager =
      reinterpret_cast<PFN_GetChangeSkinManager>(GetProcAddress(proxy, kVaneExportGetChangeSkinManager));
  found.createImageStaticObject =
      reinterpret_cast<PFN_CreateImageStaticObject>(GetProcAddress(proxy, kVaneExportCreateImageStaticObject));

  std::lock_guard lock(g_lock);
  // Only the first success is kept: a later call with other paths still loads and resolves them,
  // but its exports are dropped and S_OK is returned.
  if (g_exports == nullptr) {
    g_exports = std::make_unique<VaneExports>(found);
    g_published.store(g_exports.get(), std::memory_order_release);
  }
  return S_OK;
}

const VaneExports* LoadedVaneExports() { return g_published.load(std::memory_order_acquire); }

HRESULT CreateVaneObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  const VaneExports* exports = LoadedVaneExports();
  if (exports == nullptr) return E_FAIL;
  ComPtr<IClassFactory> factory;
  // Each call asks the engine for a fresh class factory; a success with no factory still counts as
  // a failure.
  HRESULT hr = exports->dllGetClassObject(clsid, IID_IClassFactory, factory.PutVoid());
  if (FAILED(hr)) return hr;
  if (!factory) return E_FAIL;
  return factory->CreateInstance(nullptr, iid, object);
}

HRESULT CreateVaneRoot(ComPtr<IVaneRoot>* root) {
  if (root == nullptr) return E_POINTER;
  const HRESULT hr = CreateVaneObject(CLSID_VaneRoot, IID_IVaneRoot, root->PutVoid());
  // A success with a null root is turned into E_FAIL, so callers may use the root whenever the
  // result succeeds.
  if (SUCCEEDED(hr) && !*root) return E_FAIL;
  return hr;
}

HRESULT InitializeVaneProxy(IVaneRoot* root, std::wstring* error) {
  std::lock_guard lock(g_proxyLock);
  // Once the proxy is set, later calls return S_OK whatever root they pass.
  if (g_proxy.load(std::memory_order_relaxed) != nullptr) return S_OK;
  const VaneExports* exports = LoadedVaneExports();
  if (exports == nullptr || root == nullptr) {
    SetError(error, L"the engine is not loaded");
    return E_FAIL;
  }
  IVaneUIProxy* proxy = exports->getVaneUIProxy();
  if (proxy == nullptr) {
    SetError(error, L"GetVaneUIProxy gave no proxy");
    return E_FAIL;
  }
  // GetMiniUICompatible is only checked for a non-null answer before the proxy is initialised; its
  // value is not kept.
  if (exports->getMiniUICompatible() == nullptr) {
    SetError(error, L"GetMiniUICompatible gave nothing");
    return E_FAIL;
  }
  const HRESULT hr = proxy->Initialize(root);
  if (FAILED(hr)) {
    SetError(error, L"the proxy refused to initialise: " + VaneErrorText(root));
    return hr;
  }
  // Stored only after Initialize succeeded, so any failure above leaves g_proxy null and the next
  // call tries again.
  g_proxy.store(proxy, std::memory_order_release);
  return S_OK;
}

IVaneUIProxy* InitializedVaneProxy() { return g_proxy.load(std::memory_order_acquire); }

std::wstring VaneErrorText(IVaneRoot* root) {
  std::wstring text;
  // Whatever GetLastErrorText wrote before failing is discarded; an empty result means no reason
  // is known.
  if (root != nullptr && FAILED(root->GetLastErrorText(&text))) text.clear();
  return text;
}

}  // namespace zel
