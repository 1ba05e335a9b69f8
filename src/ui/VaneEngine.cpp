/*
 * Drives the engine's start-up for the main window as a fixed chain. The libraries are loaded
 * first, then a root is made, the process-wide proxy and the main-thread club are started, the
 * resource manager and skins are set up from the theme, the page loader is registered, and a
 * window host builds the page into the window. Each step stops at its first failure and leaves a
 * text in m_lastError. Whatever was made so far is held until Release or the destructor drops it
 * in reverse order. Two free functions build further pages without the object's state: one into a
 * window through a window host of its own, one under an existing element through a new root.
 */
#include "ui/VaneEngine.h"

#include "app/InstallPaths.h"
#include "platform/image/DisplayHints.h"
#include "ui/TerminalImagePainter.h"

namespace zel {
namespace {

// "what: why". The engine's reason for a file it could not read already begins with the file
// ("path:line: problem"), which then is not said twice.
std::wstring Describe(const std::wstring& what, IVaneRoot* root) {
  const std::wstring why = VaneErrorText(root);
  // With no engine text, the description is only what failed. A null root also ends here, because
  // VaneErrorText then gives an empty string.
  if (why.empty()) return what;
  // Example: what is "page.xml" and why is "page.xml:12: bad tag"; the character after the prefix
  // is ':', so why is returned alone, whereas a why of "bad tag" gives "page.xml: bad tag". The
  // size check keeps a why equal to what from being indexed past its end.
  if (why.starts_with(what) && why.size() > what.size() && why[what.size()] == L':') return why;
  return what + L": " + why;
}

}  // namespace

// Copies the five paths out of the process-wide path table; the order inside the braces follows
// the field order of VaneEnginePaths.
VaneEnginePaths VaneEnginePaths::FromInstallPaths() {
  const CInstallPaths& paths = CInstallPaths::Instance();
  return {paths.EngineLibraryPath(), paths.EngineProxyPath(), paths.ThemeXmlPath(), paths.ThemeUiPath(),
          paths.MainPagePath()};
}

VaneEngine::~VaneEngine() { Release(); }

void VaneEngine::Release() {
  // The page first, the root last: the other objects were made from it.
  m_pageRoot.Reset();
  m_host.Reset();
  m_pageLoader.Reset();
  m_secondSkin.Reset();
  m_skin.Reset();
  m_resources.Reset();
  // Only the pointer is cleared and nothing stops the club, so a later StartClub asks the exports
  // for a club again and calls Initialize on it.
  m_club = nullptr;
  m_root.Reset();
}

HRESULT VaneEngine::Fail(HRESULT hr, const std::wstring& what) {
  m_lastError = Describe(what, m_root.Get());
  // Some calls succeed and still hand back nothing (no skin, no resource manager). Those arrive
  // here with a success code, which is turned into E_FAIL so that callers can rely on FAILED
  // alone.
  return FAILED(hr) ? hr : E_FAIL;
}

HRESULT VaneEngine::SetUp(const VaneEnginePaths& paths, HWND window, DWORD flags) {
  std::wstring error;
  // The libraries come first: every later step reaches the engine through the exports they
  // publish, and CreateVaneObject answers E_FAIL until then.
  HRESULT hr = LoadVaneLibraries(paths.engineLibrary, paths.proxyLibrary, &error);
  if (FAILED(hr)) {
    m_lastError = error;
    return hr;
  }
  // The order is required: the proxy is initialised with the root, LoadTheme asks the root for the
  // resource manager, and LoadPage registers its loader with that manager.
  if (FAILED(hr = CreateRoot())) return hr;
  if (FAILED(hr = InitializeProxy())) return hr;
  if (FAILED(hr = StartClub())) return hr;
  if (FAILED(hr = LoadTheme(paths.themeXml, paths.themeUi))) return hr;
  if (FAILED(hr = LoadPage(paths.mainPage))) return hr;
  // mainPage serves twice: LoadPage registers a loader for it, and BuildPage hands the same file
  // to the window host.
  return BuildPage(window, paths.mainPage, flags);
}

HRESULT VaneEngine::CreateRoot() {
  const HRESULT hr = CreateVaneRoot(&m_root);
  // If no root was made, m_root is null here, so the message carries no engine text.
  if (FAILED(hr)) return Fail(hr, L"the engine root cannot be created");
  return S_OK;
}

HRESULT VaneEngine::InitializeProxy() {
  std::wstring error;
  const HRESULT hr = InitializeVaneProxy(m_root.Get(), &error);
  // The proxy's text is taken as it is, without Fail, because InitializeVaneProxy already words
  // the reason and adds the engine's text itself.
  if (FAILED(hr)) m_lastError = error;
  return hr;
}

HRESULT VaneEngine::StartClub() {
  const VaneExports* exports = LoadedVaneExports();
  m_club = exports != nullptr ? exports->getMainThreadClub() : nullptr;
  if (m_club == nullptr) return Fail(E_FAIL, L"GetMainThreadClub gave no club");
  const HRESULT hr = m_club->Initialize();
  if (FAILED(hr)) {
    // Cleared so that Club() never hands out a club that did not start.
    m_club = nullptr;
    return Fail(hr, L"the main-thread club cannot start");
  }
  return S_OK;
}

HRESULT VaneEngine::LoadTheme(const std::wstring& themeXml, const std::wstring& themeUi) {
  if (!m_root) return Fail(E_FAIL, L"no engine root");
  HRESULT hr = m_root->GetResourceManager(m_resources.Put());
  // GetResourceManager may succeed and still give a null pointer, hence the second test.
  if (FAILED(hr) || !m_resources) return Fail(hr, L"the resource manager is not available");
  // Pictures and the QR code drawn in character cells.
  m_resources->SetImagePainter(TerminalImagePainter());
  if (FAILED(hr = m_root->CreateSkin(m_skin.Put())) || !m_skin) return Fail(hr, L"no skin object");
  // A failed theme file is named by its path, so Describe can drop the path when the engine's text
  // already begins with it.
  if (FAILED(hr = m_skin->LoadThemeXml(themeXml.c_str()))) return Fail(hr, themeXml);
  if (FAILED(hr = m_skin->LoadThemeUi(themeUi.c_str()))) return Fail(hr, themeUi);
  // A theme that asks for ASCII frames gets pictures without half blocks as well; otherwise
  // the display decides from what its terminal can draw.
  BOOL ascii = FALSE;
  // A skin that cannot answer counts as one that asks for no ASCII frames.
  if (FAILED(m_skin->GetAsciiFrames(&ascii))) ascii = FALSE;
  SetFramePreference(ascii ? FrameGlyphs::Ascii : FrameGlyphs::Auto);
  // The second skin loads only the theme XML, not the UI file; in this file it is only held until
  // Release.
  if (FAILED(hr = m_root->CreateSkin(m_secondSkin.Put())) || !m_secondSkin) return Fail(hr, L"no skin object");
  if (FAILED(hr = m_secondSkin->LoadThemeXml(themeXml.c_str()))) return Fail(hr, themeXml);
  return S_OK;
}

HRESULT VaneEngine::LoadPage(const std::wstring& pageFile) {
  if (!m_resources) return Fail(E_FAIL, L"no resource manager");
  // The loader comes straight from the class factory, so the libraries must be loaded; the
  // resource manager check above makes LoadTheme a precondition.
  HRESULT hr = CreateVaneObject(CLSID_VanePageLoader, IID_IVanePageLoader, m_pageLoader.PutVoid());
  if (FAILED(hr) || !m_pageLoader) return Fail(hr, L"the page loader cannot be created");
  if (FAILED(hr = m_pageLoader->Load(pageFile.c_str()))) return Fail(hr, pageFile);
  // Registered only after Load succeeded, so the resource manager never gets a loader whose page
  // failed to load.
  if (FAILED(hr = m_resources->RegisterPageLoader(m_pageLoader.Get()))) return Fail(hr, pageFile);
  return S_OK;
}

HRESULT VaneEngine::BuildPage(HWND window, const std::wstring& pageFile, DWORD flags) {
  std::wstring error;
  // The host and page root are written only on success, so after a failure m_host and m_pageRoot
  // keep what they held before.
  const HRESULT hr = HostPageInWindow(window, pageFile, flags, &m_host, &m_pageRoot, &error);
  if (FAILED(hr)) m_lastError = error;
  return hr;
}

HRESULT HostPageInWindow(HWND window, const std::wstring& pageFile, DWORD flags, ComPtr<IVaneWindowHost>* host,
                         ComPtr<IVaneElement>* root, std::wstring* error) {
  if (host == nullptr || root == nullptr) return E_POINTER;
  ComPtr<IVaneRoot> engine;
  // The result is not checked: when no root comes, engine stays null and Describe gives only the
  // plain reason.
  CreateVaneRoot(&engine);  // only for the error text
  ComPtr<IVaneWindowHost> made;
  HRESULT hr = CreateVaneObject(CLSID_VaneWindowHost, IID_IVaneWindowHost, made.PutVoid());
  if (FAILED(hr) || !made) {
    if (error != nullptr) *error = Describe(L"the window host cannot be created", engine.Get());
    return FAILED(hr) ? hr : E_FAIL;
  }
  ComPtr<IVaneElement> built;
  hr = made->Build(window, pageFile.c_str(), flags, built.Put());
  if (FAILED(hr) || !built) {
    if (error != nullptr) *error = Describe(pageFile, engine.Get());
    return FAILED(hr) ? hr : E_FAIL;
  }
  *host = std::move(made);
  *root = std::move(built);
  return S_OK;
}

HRESULT BuildPageUnder(const std::wstring& pageFile, IVaneElement* parent, ComPtr<IVaneElement>* root,
                       std::wstring* error) {
  // Only root is required; parent goes to the engine as it is given, and error may be null.
  if (root == nullptr) return E_POINTER;
  ComPtr<IVaneRoot> engine;
  // Unlike HostPageInWindow, the root here does the building, so failing to make one ends the
  // call.
  HRESULT hr = CreateVaneRoot(&engine);
  if (FAILED(hr)) {
    if (error != nullptr) *error = L"the engine is not loaded";
    return hr;
  }
  ComPtr<IVaneElement> built;
  hr = engine->BuildPage(pageFile.c_str(), parent, built.Put());
  // A success without an element also fails, with E_FAIL, and root is left untouched on every
  // failure.
  if (FAILED(hr) || !built) {
    if (error != nullptr) *error = Describe(pageFile, engine.Get());
    return FAILED(hr) ? hr : E_FAIL;
  }
  *root = std::move(built);
  return S_OK;
}

}  // namespace zel
