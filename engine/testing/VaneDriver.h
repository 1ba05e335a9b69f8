#pragma once
// Drives the UI engine in tests over the headless display: loads the engine libraries as the
// program does, hosts pages in windows, types, presses keys, clicks, and reads texts, styles,
// the focus and the screen. Everything runs on the calling thread, which becomes the UI thread
// (the owner of the main-thread club).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window/HeadlessDisplay.h"
#include "vane/Vane.h"

namespace zel::vanetest {

struct HostedPage {
  HWND window = nullptr;
  ComPtr<IVaneWindowHost> host;
  ComPtr<IVaneElement> root;
};

class VaneDriver {
 public:
  // Null with `error` set when the libraries cannot be loaded or set up. By default the
  // libraries of this build.
  static std::unique_ptr<VaneDriver> Start(int columns = 80, int rows = 24, std::wstring* error = nullptr,
                                           const std::wstring& engineLibrary = L"",
                                           const std::wstring& proxyLibrary = L"");
  ~VaneDriver();
  VaneDriver(const VaneDriver&) = delete;
  VaneDriver& operator=(const VaneDriver&) = delete;

  IVaneRoot* Root() const { return root_.Get(); }
  IVaneUIProxy* Proxy() const { return proxy_; }
  IVaneMainThreadClub* Club() const { return club_; }
  HeadlessDisplay& Display() { return *display_; }
  std::wstring LastError() const;

  // Loads theme files into the engine (either may be empty).
  HRESULT LoadTheme(const std::wstring& themeXml, const std::wstring& themeUi);
  // A new top-level window covering the screen (or sized to the page with
  // VANE_BUILD_FIT_WINDOW), shown, active, with `pageFile` built into it. The window is
  // destroyed with the driver. `window` is null when the build failed.
  HostedPage Host(const std::wstring& pageFile, DWORD flags = 0);

  // Handles every waiting message and presents the screen.
  void Pump();
  std::wstring Screen();        // pumped; one line per row, trailing blanks dropped
  std::wstring ScreenRow(int y);

  // Elements of the page in the active window (a box while one is open).
  ComPtr<IVaneWindowHost> ActiveHost();
  ComPtr<IVaneElement> Find(WORD id);
  std::wstring Text(WORD id);
  DWORD Style(WORD id);
  short Checked(WORD id);
  WORD FocusedId();  // 0 without focus
  POINT Caret();     // screen cell of the text cursor; {-1, -1} when it is hidden

  // Input, then pumped.
  void Key(UINT virtualKey, UINT modifiers = 0);
  void Type(std::wstring_view text);
  bool Click(WORD id);  // the element's first cell inside its brackets
  void ClickCell(int x, int y);
  void Wheel(int x, int y, int notches);
  // The element's cells on the screen.
  RECT ScreenCells(WORD id);

  // Whether the active window is a message box, and what it says.
  bool BoxOpen();
  std::wstring BoxText();

  // Runs `inside` on this thread from within the next message loop that runs here (a modal box,
  // say). If the loop is still running `timeoutMs` later, its active window gets WM_CLOSE so that
  // the test ends; TimedOut() tells.
  void WhileModal(std::function<void()> inside, unsigned timeoutMs = 20000);
  bool TimedOut() const { return timedOut_; }

 private:
  VaneDriver() = default;
  static LRESULT HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  std::shared_ptr<HeadlessDisplay> display_;
  ComPtr<IVaneRoot> root_;
  IVaneUIProxy* proxy_ = nullptr;
  IVaneMainThreadClub* club_ = nullptr;
  HWND helper_ = nullptr;
  std::vector<HWND> windows_;
  std::function<void()> inside_;
  bool timedOut_ = false;
};

}  // namespace zel::vanetest
