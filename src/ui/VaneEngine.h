#pragma once
// The UI engine set-up of a window that the engine draws (the main window): the engine root,
// the proxy (once per process), the main-thread club, the theme, the page loader and the window
// host that builds the page into the window. Every step reports failure as a result and
// LastError() says what failed; the object keeps what it made until it goes.
#include <string>

#include "ui/VaneLibraries.h"

namespace zel {

struct VaneEnginePaths {
  std::wstring engineLibrary;  // vanes.dll
  std::wstring proxyLibrary;   // Utils/VaneUIProxy.dll
  std::wstring themeXml;
  std::wstring themeUi;
  std::wstring mainPage;
  // The installation's files, from the path table.
  static VaneEnginePaths FromInstallPaths();
};

class VaneEngine {
 public:
  VaneEngine() = default;
  VaneEngine(const VaneEngine&) = delete;
  VaneEngine& operator=(const VaneEngine&) = delete;
  ~VaneEngine();

  // The whole set-up for `window`: the libraries, then steps 1 to 6 below. `flags` are those of
  // IVaneWindowHost::Build.
  HRESULT SetUp(const VaneEnginePaths& paths, HWND window, DWORD flags = 0);

  // The steps one by one, in this order.
  HRESULT CreateRoot();                                            // 1
  HRESULT InitializeProxy();                                       // 2
  HRESULT StartClub();                                             // 3
  HRESULT LoadTheme(const std::wstring& themeXml, const std::wstring& themeUi);  // 4
  HRESULT LoadPage(const std::wstring& pageFile);                  // 5
  HRESULT BuildPage(HWND window, const std::wstring& pageFile, DWORD flags);   // 6

  IVaneRoot* Root() const { return m_root.Get(); }
  IVaneMainThreadClub* Club() const { return m_club; }
  IVaneResourceManager* ResourceManager() const { return m_resources.Get(); }
  IVaneWindowHost* WindowHost() const { return m_host.Get(); }  // the page object
  IVaneElement* PageRoot() const { return m_pageRoot.Get(); }
  const std::wstring& LastError() const { return m_lastError; }

  // Lets go of everything made here (the window's content stays until the window goes).
  void Release();

 private:
  HRESULT Fail(HRESULT hr, const std::wstring& what);

  ComPtr<IVaneRoot> m_root;
  IVaneMainThreadClub* m_club = nullptr;  // process-wide, not reference-counted
  ComPtr<IVaneResourceManager> m_resources;
  ComPtr<IVaneSkin> m_skin;
  ComPtr<IVaneSkin> m_secondSkin;
  ComPtr<IVanePageLoader> m_pageLoader;
  ComPtr<IVaneWindowHost> m_host;
  ComPtr<IVaneElement> m_pageRoot;
  std::wstring m_lastError;
};

// Builds a page file into a window of the calling thread through a window host of its own (a
// dialog's content). On success `host` and `root` hold the host and the page's root element.
HRESULT HostPageInWindow(HWND window, const std::wstring& pageFile, DWORD flags, ComPtr<IVaneWindowHost>* host,
                         ComPtr<IVaneElement>* root, std::wstring* error = nullptr);
// Builds a page file under an element of a hosted tree (a role page under the page host).
HRESULT BuildPageUnder(const std::wstring& pageFile, IVaneElement* parent, ComPtr<IVaneElement>* root,
                       std::wstring* error = nullptr);

}  // namespace zel
