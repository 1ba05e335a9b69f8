#pragma once
// A plain top-level window on a headless 80 x 24 screen, for building engine pages into.
#include <memory>

#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WinWindows.h"

namespace zeltest {

class TestWindow {
 public:
  TestWindow() : display_(zel::InstallHeadlessDisplay(80, 24)) {
    WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = L"ZelUiTestWindow";
    RegisterClassExW(&windowClass);  // already there after the first test: fine
    hwnd_ = CreateWindowExW(0, L"ZelUiTestWindow", L"", WS_POPUP | WS_VISIBLE, 0, 0, 80, 24, nullptr, nullptr,
                            nullptr, nullptr);
  }
  ~TestWindow() {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
    zel::PumpMessages();
    zel::SetDisplay(nullptr);
  }
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;

  HWND Get() const { return hwnd_; }
  zel::HeadlessDisplay& Display() const { return *display_; }
  // Handles what is waiting, then returns the screen's row `y`.
  std::wstring Row(int y) const {
    zel::PumpMessages();
    return display_->Screen().RowText(y);
  }

 private:
  std::shared_ptr<zel::HeadlessDisplay> display_;
  HWND hwnd_ = nullptr;
};

}  // namespace zeltest
