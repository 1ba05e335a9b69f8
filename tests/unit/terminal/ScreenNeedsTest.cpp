/*
 * Checks the screen size the terminal display asks for, taken from the open top-level windows and
 * a declared minimum, and the notice it shows when the terminal is smaller.
 */
#include <gtest/gtest.h>

#include "platform/image/DisplayHints.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/WinWindows.h"

namespace {

// Registers the window class once per process, by name, then creates a top-level popup window with
// r's position and size, shown or hidden.
HWND TopWindow(const RECT& r, bool visible) {
  WNDCLASSEXW existing;
  if (!GetClassInfoExW(nullptr, L"ZelNeedsTest", &existing)) {
    WNDCLASSEXW wc;
    wc.lpszClassName = L"ZelNeedsTest";
    wc.lpfnWndProc = &DefWindowProcW;
    RegisterClassExW(&wc);
  }
  return CreateWindowExW(0, L"ZelNeedsTest", L"", WS_POPUP | (visible ? WS_VISIBLE : 0), r.left, r.top,
                         r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

TEST(ScreenNeeds, TheLargestVisibleWindowOrTheDeclaredSize) {
  auto display = zel::InstallHeadlessDisplay(60, 15);
  HWND page = TopWindow({0, 0, 80, 24}, true);
  HWND box = TopWindow({10, 5, 60, 30}, true);
  HWND hidden = TopWindow({0, 0, 120, 40}, false);
  SetActiveWindow(page);
  struct Case {
    const char* what;
    SIZE declared;
    SIZE needed;
  };
  // page is 80x24 and box is 50x25, so the windows need 80x25: width and height are each the
  // largest over the visible windows, and the hidden 120x40 window does not count. A declared size
  // then raises each dimension separately, so 100x30 wins and 40x10 changes nothing.
  const Case cases[] = {
      {"windows only", {0, 0}, {80, 25}},
      {"declared larger", {100, 30}, {100, 30}},
      {"declared narrower", {40, 10}, {80, 25}},
  };
  for (const Case& c : cases) {
    zel::SetRequiredScreenSize(c.declared);
    const SIZE needed = zel::TerminalDisplay::NeededScreenSize();
    EXPECT_EQ(needed.cx, c.needed.cx) << c.what;
    EXPECT_EQ(needed.cy, c.needed.cy) << c.what;
  }
  // The declared size and the windows are reset so later tests start without them.
  zel::SetRequiredScreenSize({0, 0});
  for (HWND w : {page, box, hidden}) DestroyWindow(w);
  zel::SetDisplay(nullptr);
}

TEST(ScreenNeeds, TheNoticeNamesBothSizes) {
  // The needed size comes first and the current size second; the notice must give both, in Chinese
  // and in English.
  const auto lines = zel::TerminalDisplay::SmallScreenNotice({80, 24}, {60, 15});
  std::wstring all;
  for (const auto& l : lines) all += l + L"\n";
  EXPECT_NE(all.find(L"终端窗口太小"), std::wstring::npos);
  EXPECT_NE(all.find(L"需要 80x24，当前 60x15"), std::wstring::npos);
  EXPECT_NE(all.find(L"needs 80x24, has 60x15"), std::wstring::npos);
}

}  // namespace
