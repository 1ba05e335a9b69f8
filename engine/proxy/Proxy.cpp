// The exports of Utils/VaneUIProxy.dll.
#include "proxy/Proxy.h"

#include <atomic>
#include <mutex>

namespace zel::vaneproxy {
namespace {

std::mutex g_mutex;
std::atomic<IVaneRoot*> g_root{nullptr};

// Process-wide objects: AddRef and Release do not end them.
template <class I>
class Static : public I {
 public:
  explicit Static(const IID& iid) : iid_(iid) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *object = static_cast<I*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

 private:
  const IID& iid_;
};

class MessageBoxService final : public Static<IVaneMessageBoxService> {
 public:
  MessageBoxService() : Static(IID_IVaneMessageBoxService) {}
  int ShowMessageBox(HWND parent, const wchar_t* text, const wchar_t* caption, const wchar_t* iconFile,
                     const VaneMessageBoxButton* buttons, int buttonCount, int defaultButton, int, const wchar_t* layoutFile,
                     int) override {
    IVaneRoot* root = Root();
    if (root == nullptr) return -1;
    return ShowMessageBoxWithLayout(root, parent, text, caption, iconFile, buttons, buttonCount, defaultButton,
                                    layoutFile);
  }
};

class UIProxy final : public Static<IVaneUIProxy> {
 public:
  UIProxy() : Static(IID_IVaneUIProxy) {}
  HRESULT Initialize(IVaneRoot* root) override {
    if (root == nullptr) return E_INVALIDARG;
    std::lock_guard lock(g_mutex);
    if (g_root.load() != nullptr) return S_FALSE;
    root->AddRef();
    g_root.store(root);
    return S_OK;
  }
  HRESULT GetMessageBoxService(IVaneMessageBoxService** service) override {
    if (service == nullptr) return E_POINTER;
    *service = nullptr;
    if (Root() == nullptr) return E_FAIL;
    static MessageBoxService box;
    *service = &box;
    return S_OK;
  }
};

class MiniUICompatible final : public Static<IVaneMiniUICompatible> {
 public:
  MiniUICompatible() : Static(IID_IVaneMiniUICompatible) {}
  HRESULT GetEngineVersion(DWORD* version) override {
    if (version == nullptr) return E_POINTER;
    *version = 0x00010000;
    return S_OK;
  }
};

class ChangeSkinManager final : public Static<IVaneChangeSkinManager> {
 public:
  ChangeSkinManager() : Static(IID_IVaneChangeSkinManager) {}
  HRESULT ChangeSkin(const wchar_t* themeXml, const wchar_t* themeUi) override {
    IVaneRoot* root = Root();
    if (root == nullptr) return E_FAIL;
    ComPtr<IVaneSkin> skin;
    HRESULT hr = root->CreateSkin(skin.Put());
    if (FAILED(hr)) return hr;
    if (themeXml != nullptr && FAILED(hr = skin->LoadThemeXml(themeXml))) return hr;
    if (themeUi != nullptr && FAILED(hr = skin->LoadThemeUi(themeUi))) return hr;
    return S_OK;
  }
};

UIProxy g_proxy;
MiniUICompatible g_compatible;
ChangeSkinManager g_skins;

}  // namespace

IVaneRoot* Root() { return g_root.load(); }

}  // namespace zel::vaneproxy

#define VANE_EXPORT extern "C" __attribute__((visibility("default")))

VANE_EXPORT IVaneUIProxy* GetVaneUIProxy() { return &zel::vaneproxy::g_proxy; }

VANE_EXPORT IVaneMiniUICompatible* GetMiniUICompatible() { return &zel::vaneproxy::g_compatible; }

VANE_EXPORT IVaneChangeSkinManager* GetChangeSkinManager() {
  return zel::vaneproxy::Root() != nullptr ? &zel::vaneproxy::g_skins : nullptr;
}

VANE_EXPORT HRESULT CreateImageStaticObject(IVaneElement** image) {
  if (image == nullptr) return E_POINTER;
  *image = nullptr;
  IVaneRoot* root = zel::vaneproxy::Root();
  if (root == nullptr) return E_FAIL;
  return root->CreateElement(L"image", image);
}
