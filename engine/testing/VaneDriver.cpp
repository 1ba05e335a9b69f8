/*
 * Loads the engine and proxy libraries, creates an engine root through the engine's class factory,
 * gives that root to the proxy and starts the main-thread club, then installs a headless display
 * and a hidden helper window. The helper window's user data points back at the driver. Its window
 * procedure runs the callback that WhileModal posts and handles the watchdog timer that closes a
 * stuck box. Host creates popup windows, builds a page into each through a window host, and
 * records every window so the destructor can destroy it. The destructor first detaches and
 * destroys the helper, then the page windows, pumps, and clears the display.
 */
#include "testing/VaneDriver.h"

#include "platform/Library.h"
#include "platform/Strings.h"
#include "platform/window/WindowImpl.h"

namespace zel::vanetest {
namespace {

constexpr wchar_t kPageClass[] = L"VaneTestPage";
constexpr wchar_t kHelperClass[] = L"VaneTestHelper";
// kRunInside and kWatchdog are the message and timer id that WhileModal posts and arms on the
// helper window; HelperProc only reacts to these two values.
constexpr UINT kRunInside = WM_APP + 0x31;
constexpr UINT_PTR kWatchdog = 1;

// Registers a class at most once per process: a later call finds it through GetClassInfoExW and
// returns without registering again.
void EnsureClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW existing;
  if (GetClassInfoExW(nullptr, name, &existing)) return;
  WNDCLASSEXW wc;
  wc.lpszClassName = name;
  wc.lpfnWndProc = proc;
  RegisterClassExW(&wc);
}

template <class F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(GetProcAddress(module, name));
}

}  // namespace

// The driver pointer is null before Start stores it and after the destructor clears it, so
// messages in those windows fall through to DefWindowProcW.
LRESULT VaneDriver::HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* driver = reinterpret_cast<VaneDriver*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (driver != nullptr && message == kRunInside) {
    // inside_ is emptied before the call, so the callback runs once and may itself call WhileModal
    // to queue a fresh one.
    std::function<void()> inside = std::exchange(driver->inside_, nullptr);
    if (inside) inside();
    return 0;
  }
  if (driver != nullptr && message == WM_TIMER && wParam == kWatchdog) {
    // The watchdog is one-shot: it is killed first, and a box is closed and timedOut_ set only if
    // a box is still the active window; otherwise it lapses quietly.
    KillTimer(hwnd, kWatchdog);
    if (driver->BoxOpen()) {
      driver->timedOut_ = true;
      PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::unique_ptr<VaneDriver> VaneDriver::Start(int columns, int rows, std::wstring* error,
                                              const std::wstring& engineLibrary, const std::wstring& proxyLibrary) {
  // Appends the last library error text to the message and returns null; a driver already
  // allocated is destroyed by its unique_ptr on that return.
  auto fail = [&](std::wstring text) -> std::unique_ptr<VaneDriver> {
    if (error != nullptr) *error = std::move(text) + L" " + zel::LastLibraryError();
    return nullptr;
  };
  // An empty argument selects the library path fixed at build time.
  const std::wstring enginePath = engineLibrary.empty() ? Utf8ToWide(VANE_TEST_ENGINE_PATH) : engineLibrary;
  const std::wstring proxyPath = proxyLibrary.empty() ? Utf8ToWide(VANE_TEST_PROXY_PATH) : proxyLibrary;
  HMODULE engine = LoadLibraryW(enginePath.c_str());  // kept loaded for the process
  HMODULE proxy = LoadLibraryW(proxyPath.c_str());
  if (engine == nullptr || proxy == nullptr) return fail(L"the engine libraries cannot be loaded:");
  const auto getClassObject = Export<PFN_DllGetClassObject>(engine, kVaneExportDllGetClassObject);
  const auto getClub = Export<PFN_GetMainThreadClub>(engine, kVaneExportGetMainThreadClub);
  const auto getProxy = Export<PFN_GetVaneUIProxy>(proxy, kVaneExportGetVaneUIProxy);
  if (getClassObject == nullptr || getClub == nullptr || getProxy == nullptr) return fail(L"an export is missing");

  std::unique_ptr<VaneDriver> driver(new VaneDriver());
  ComPtr<IClassFactory> factory;
  // The engine's DllGetClassObject supplies a class factory, and that factory makes the root that
  // root_ keeps for the driver's life.
  if (FAILED(getClassObject(CLSID_VaneRoot, IID_IClassFactory, factory.PutVoid())) ||
      FAILED(factory->CreateInstance(nullptr, IID_IVaneRoot, driver->root_.PutVoid())))
    return fail(L"no engine root");
  driver->proxy_ = getProxy();
  driver->club_ = getClub();
  // The proxy's Initialize returns S_FALSE when it already holds a root, which FAILED does not
  // catch, so a second driver in one process starts while the proxy keeps the first root.
  if (FAILED(driver->proxy_->Initialize(driver->root_.Get())) || FAILED(driver->club_->Initialize()))
    return fail(L"the proxy or the club cannot start");
  driver->display_ = InstallHeadlessDisplay(columns, rows);
  EnsureClass(kHelperClass, &VaneDriver::HelperProc);
  driver->helper_ = CreateWindowExW(0, kHelperClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // Messages sent while CreateWindowExW runs still see null user data, so HelperProc leaves them
  // to DefWindowProcW.
  SetWindowLongPtrW(driver->helper_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(driver.get()));
  return driver;
}

VaneDriver::~VaneDriver() {
  // User data is cleared before DestroyWindow, so messages sent during destruction cannot reach a
  // driver that is being torn down.
  if (helper_ != nullptr) {
    KillTimer(helper_, kWatchdog);
    SetWindowLongPtrW(helper_, GWLP_USERDATA, 0);
    DestroyWindow(helper_);
  }
  // IsWindow skips windows already closed by their page or a test.
  for (HWND w : windows_)
    if (IsWindow(w)) DestroyWindow(w);
  // Pumps so that messages produced by the destruction are handled before the display is removed.
  PumpMessages();
  SetDisplay(nullptr);
}

std::wstring VaneDriver::LastError() const {
  std::wstring text;
  if (root_) root_->GetLastErrorText(&text);
  return text;
}

// Loads the XML file first, then the UI file, skips an empty name, and returns the first failing
// HRESULT; root_ is set in every driver that Start returns.
HRESULT VaneDriver::LoadTheme(const std::wstring& themeXml, const std::wstring& themeUi) {
  ComPtr<IVaneSkin> skin;
  HRESULT hr = root_->CreateSkin(skin.Put());
  if (FAILED(hr)) return hr;
  if (!themeXml.empty() && FAILED(hr = skin->LoadThemeXml(themeXml.c_str()))) return hr;
  if (!themeUi.empty() && FAILED(hr = skin->LoadThemeUi(themeUi.c_str()))) return hr;
  return S_OK;
}

HostedPage VaneDriver::Host(const std::wstring& pageFile, DWORD flags) {
  EnsureClass(kPageClass, &DefWindowProcW);
  HostedPage page;
  HWND window = CreateWindowExW(0, kPageClass, L"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
  if (window == nullptr) return page;
  // The window is recorded before the build, so it is destroyed with the driver even when the
  // build fails and page.window stays null.
  windows_.push_back(window);
  if (FAILED(root_->CreateObject(CLSID_VaneWindowHost, IID_IVaneWindowHost, page.host.PutVoid())) ||
      FAILED(page.host->Build(window, pageFile.c_str(), flags, page.root.Put()))) {
    page.host.Reset();
    return page;
  }
  if ((flags & VANE_BUILD_FIT_WINDOW) != 0) CWindow(window).CenterWindow();
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  page.window = window;
  // Pumps so the new page has been handled and presented before the caller reads the screen or its
  // elements.
  Pump();
  return page;
}

}  // namespace zel::vanetest
