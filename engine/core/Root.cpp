/*
 * Implements the engine's COM-style entry points: a process-wide root object, the page loader,
 * skin and class-factory objects it hands out, and the free functions behind them.
 * CreateEngineObject and GetClassFactory route a class id to the root, a new page loader or a new
 * window host. The root in turn creates elements, drop windows, skins and pages built into an
 * element tree. Parsed pages pass from a PageLoader to RegisterPageLoader, which recognises this
 * engine's loaders by a private interface id. The image painter is a mutex-guarded global, read by
 * ImagePainter and replaced by SetImagePainter.
 */
#include "core/Root.h"

#include <atomic>
#include <memory>
#include <mutex>

#include "core/DropWindow.h"
#include "core/Errors.h"
#include "core/PageFile.h"
#include "core/Resources.h"
#include "core/Theme.h"
#include "core/WindowHost.h"

namespace zel::vane {
namespace {

// A private interface id answered only by PageLoader; RegisterPageLoader asks for it to tell this
// engine's loaders from foreign objects.
constexpr IID kPageLoaderImplIid = {0x0B7E2A51, 0x33C4, 0x4F0D, {0x8E, 0x61, 0x2A, 0x90, 0x5C, 0x1D, 0x77, 0x3E}};

// Guards g_painter; readers get their own ComPtr copy, taken under the lock.
std::mutex g_painterMutex;
ComPtr<IVaneImagePainter> g_painter;

// A reference-counted object of one interface.
template <class I>
class Counted : public I {
 public:
  // Answers IUnknown and the one id given here. The id is held by reference, not copied.
  Counted(const IID& iid) : iid_(iid) {}
  virtual ~Counted() = default;
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // Any other id gives E_NOINTERFACE, with *object already cleared.
    if (iid != IID_IUnknown && iid != iid_) return E_NOINTERFACE;
    *object = static_cast<I*>(this);
    this->AddRef();
    return S_OK;
  }
  // The count starts at 1, so `new` hands the creator one reference. Decrements use acq_rel so the
  // thread that deletes sees earlier writes.
  ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;  // reference-counted object: its last reference ends it
    return left;
  }

 private:
  const IID& iid_;
  std::atomic<ULONG> refs_{1};
};

class PageLoader final : public Counted<IVanePageLoader> {
 public:
  PageLoader() : Counted(IID_IVanePageLoader) {}
  HRESULT QueryInterface(REFIID iid, void** object) override {
    // Returns the concrete PageLoader pointer with an added reference, which the caller must
    // release.
    if (object != nullptr && iid == kPageLoaderImplIid) {
      *object = this;
      AddRef();
      return S_OK;
    }
    return Counted::QueryInterface(iid, object);
  }
  HRESULT Load(const wchar_t* pageFile) override {
    if (pageFile == nullptr) return Fail(E_INVALIDARG, L"Load: no page file");
    // The page is parsed outside the lock into a fresh object, so a failed parse keeps the
    // previously loaded page. The lock covers only the swap.
    auto page = std::make_shared<PageDesc>();
    std::wstring error;
    if (!ParsePageFile(pageFile, *page, &error)) return Fail(E_FAIL, error);
    std::lock_guard lock(mutex_);
    page_ = std::move(page);
    return S_OK;
  }
  HRESULT GetPath(std::wstring* path) override {
    if (path == nullptr) return E_POINTER;
    std::lock_guard lock(mutex_);
    *path = page_ ? page_->path : std::wstring();
    // S_FALSE with an empty path means no page has been loaded yet.
    return page_ ? S_OK : S_FALSE;
  }
  // The shared pointer keeps the returned page alive even if a later Load replaces it.
  std::shared_ptr<const PageDesc> Page() {
    std::lock_guard lock(mutex_);
    return page_;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<const PageDesc> page_;
};

class Skin final : public Counted<IVaneSkin> {
 public:
  Skin() : Counted(IID_IVaneSkin) {}
  HRESULT LoadThemeXml(const wchar_t* themeXml) override { return Apply(themeXml, &LoadThemeColors); }
  HRESULT LoadThemeUi(const wchar_t* themeUi) override { return Apply(themeUi, &LoadThemeMarks); }
  HRESULT GetAsciiFrames(BOOL* ascii) override {
    if (ascii == nullptr) return E_POINTER;
    *ascii = CurrentTheme()->asciiFrames ? TRUE : FALSE;
    return S_OK;
  }

 private:
  // The loader works on a copy of the current theme, which is published only on success, so a bad
  // theme file leaves the current look untouched. All windows are then invalidated to repaint.
  static HRESULT Apply(const wchar_t* path, bool (*load)(const std::wstring&, Theme&, std::wstring*)) {
    if (path == nullptr) return Fail(E_INVALIDARG, L"skin: no theme file");
    Theme theme = *CurrentTheme();
    std::wstring error;
    if (!load(path, theme, &error)) return Fail(E_FAIL, error);
    SetCurrentTheme(std::make_shared<const Theme>(std::move(theme)));
    InvalidateRect(nullptr, nullptr, TRUE);  // every window shows the new look
    return S_OK;
  }
};

class Factory final : public Counted<IClassFactory> {
 public:
  explicit Factory(const CLSID& clsid) : Counted(IID_IClassFactory), clsid_(clsid) {}
  // Aggregation is refused; creation follows CreateEngineObject for this factory's class.
  HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return CreateEngineObject(clsid_, iid, object);
  }
  // Accepted and ignored.
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  const CLSID clsid_;
};

class Root final : public IVaneRoot, public IVaneResourceManager {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    // IUnknown is answered through IVaneRoot. No AddRef is needed because the counts are fixed.
    if (iid == IID_IUnknown || iid == IID_IVaneRoot) *object = static_cast<IVaneRoot*>(this);
    else if (iid == IID_IVaneResourceManager) *object = static_cast<IVaneResourceManager*>(this);
    else return E_NOINTERFACE;
    return S_OK;
  }
  // Process-wide: never ends.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  HRESULT GetResourceManager(IVaneResourceManager** manager) override {
    if (manager == nullptr) return E_POINTER;
    *manager = this;
    return S_OK;
  }
  HRESULT CreateSkin(IVaneSkin** skin) override {
    if (skin == nullptr) return E_POINTER;
    *skin = new Skin();  // reference-counted: starts with the caller's reference
    return S_OK;
  }
  HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** object) override {
    return CreateEngineObject(clsid, iid, object);
  }
  HRESULT CreateElement(const wchar_t* className, IVaneElement** element) override;
  HRESULT CreateWindowObject(const wchar_t* className, REFIID iid, void** object) override;
  HRESULT BuildPage(const wchar_t* pageFile, IVaneElement* parent, IVaneElement** root) override;
  HRESULT FindWindowHost(HWND window, IVaneWindowHost** host) override {
    if (host == nullptr) return E_POINTER;
    // The reference from FromWindow moves to the caller. A window without a host gives S_FALSE and
    // null.
    ComPtr<WindowHost> found = WindowHost::FromWindow(window);
    *host = found.Detach();
    return *host != nullptr ? S_OK : S_FALSE;
  }
  HRESULT GetLastErrorText(std::wstring* text) override {
    if (text == nullptr) return E_POINTER;
    *text = LastErrorText();
    return S_OK;
  }

  HRESULT RegisterPageLoader(IVanePageLoader* loader) override;
  HRESULT SetImagePainter(IVaneImagePainter* painter) override {
    zel::vane::SetImagePainter(painter);
    InvalidateRect(nullptr, nullptr, TRUE);
    return S_OK;
  }
};

HRESULT Root::CreateElement(const wchar_t* className, IVaneElement** element) {
  if (element == nullptr) return E_POINTER;
  *element = nullptr;
  Kind kind{};
  // A null or unknown class name gives E_INVALIDARG with error text, and *element stays null.
  if (className == nullptr || !KindFromClassName(className, &kind))
    return Fail(E_INVALIDARG, std::wstring(L"CreateElement: unknown class \"") + (className ? className : L"") + L"\"");
  *element = Element::Create(kind, className).Detach();
  return S_OK;
}

HRESULT Root::CreateWindowObject(const wchar_t* className, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // "combox_drop_wnd" is the only window class accepted.
  if (className == nullptr || std::wstring_view(className) != L"combox_drop_wnd")
    return Fail(E_INVALIDARG, std::wstring(L"CreateWindowObject: unknown class \"") + (className ? className : L"") + L"\"");
  return DropWindow::Create()->QueryInterface(iid, object);
}

HRESULT Root::BuildPage(const wchar_t* pageFile, IVaneElement* parent, IVaneElement** root) {
  // *root stays null on every failure path.
  if (root != nullptr) *root = nullptr;
  Element* host = Element::FromInterface(parent);
  if (pageFile == nullptr || host == nullptr) return Fail(E_INVALIDARG, L"BuildPage: no page file or no parent element");
  std::wstring error;
  const std::shared_ptr<const PageDesc> page = PageFor(pageFile, &error);
  if (!page) return Fail(E_FAIL, error);
  // The elements are built before the engine lock is taken; the depth check runs under it. On
  // failure the ComPtr releases the built tree.
  ComPtr<Element> built = BuildElements(page->root);
  EngineLock lock = LockEngine();
  if (!host->FitsBelow(*built))
    return Fail(E_FAIL, page->path + L": the page would nest the window's elements more than " +
                            std::to_wstring(kMaxTreeDepth) + L" levels deep");
  host->AppendInternal(built);
  // The new subtree is laid out inside the host's rectangle, and then the host's owner is told its
  // tree changed.
  LayoutTree(*built, host->Rect());
  if (ElementOwner* owner = host->Owner()) owner->OwnerTreeChanged();
  // Without a root out-pointer, the ComPtr drops this function's reference on return.
  if (root != nullptr) *root = built.Detach();
  return S_OK;
}

HRESULT Root::RegisterPageLoader(IVanePageLoader* loader) {
  if (loader == nullptr) return E_INVALIDARG;
  void* impl = nullptr;
  // The private id tells this engine's loaders from foreign objects; any other object is rejected.
  if (FAILED(loader->QueryInterface(kPageLoaderImplIid, &impl)) || impl == nullptr)
    return Fail(E_INVALIDARG, L"RegisterPageLoader: not a page loader of this engine");
  ComPtr<PageLoader> own;
  // Attach adopts the reference that QueryInterface added, so it is released on return.
  own.Attach(static_cast<PageLoader*>(impl));
  std::shared_ptr<const PageDesc> page = own->Page();
  if (!page) return Fail(E_FAIL, L"RegisterPageLoader: the loader has loaded no page");
  RememberPage(std::move(page));
  return S_OK;
}

// The single root instance, with AddRef and Release fixed at 1.
Root g_root;

}  // namespace

ComPtr<IVaneImagePainter> ImagePainter() {
  std::lock_guard lock(g_painterMutex);
  return g_painter;
}

// Replaced under the same mutex that ImagePainter reads under.
void SetImagePainter(IVaneImagePainter* painter) {
  std::lock_guard lock(g_painterMutex);
  g_painter = painter;
}

IVaneRoot* EngineRoot() { return &g_root; }

HRESULT CreateEngineObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Each request is answered by the same root object.
  if (clsid == CLSID_VaneRoot) return g_root.QueryInterface(iid, object);
  if (clsid == CLSID_VanePageLoader) {
    ComPtr<PageLoader> loader;
    // `new` starts at 1 and Attach adopts it; QueryInterface adds the caller's reference. When
    // `loader` leaves scope the count drops back, so a failed query deletes the object.
    loader.Attach(new PageLoader());  // reference-counted: Release deletes
    return loader->QueryInterface(iid, object);
  }
  if (clsid == CLSID_VaneWindowHost) return WindowHost::Create()->QueryInterface(iid, object);
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT GetClassFactory(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // Factories exist only for the three classes CreateEngineObject creates.
  if (clsid != CLSID_VaneRoot && clsid != CLSID_VanePageLoader && clsid != CLSID_VaneWindowHost)
    return CLASS_E_CLASSNOTAVAILABLE;
  ComPtr<Factory> factory;
  // Same ownership pattern as the page loader: if the query fails, the factory is deleted on
  // return.
  factory.Attach(new Factory(clsid));  // reference-counted: Release deletes
  return factory->QueryInterface(iid, object);
}

}  // namespace zel::vane
