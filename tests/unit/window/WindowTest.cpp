/*
 * Tests the window layer's behaviour, and each test first drains the thread's queue so that
 * messages left by earlier tests reach no window of its own. Most tests create Recorder windows,
 * whose hook watches or answers messages. Others create plain windows of a freshly registered
 * class. Each test checks the results of Win32 calls against fixed expectations: destroy order,
 * show states, enabling, text and data, lookup, default rectangles, message maps and focus.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"

using zeltest::DrainQueue;
using zeltest::Recorder;

namespace {

// Joins the stem, a random number and the process id with dots, so that separate runs and
// processes are unlikely to pick the same class name.
std::wstring UniqueClassName(const wchar_t* stem) {
  std::random_device random;
  return std::wstring(stem) + L"." + std::to_wstring(random()) + L"." + std::to_wstring(GetCurrentProcessId());
}

// Passes every message to the default procedure, whose handling of WM_CLOSE is what the second
// test relies on to destroy its window.
LRESULT PlainProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(hwnd, m, w, l); }

// A class of plain windows with a name that no other test process uses.
std::wstring RegisterPlainClass(const wchar_t* stem) {
  const std::wstring name = UniqueClassName(stem);
  WNDCLASSEXW wc;
  wc.lpfnWndProc = &PlainProc;
  wc.lpszClassName = name.c_str();
  // EXPECT rather than ASSERT, so a failed registration is recorded but the name is still returned
  // to the caller.
  EXPECT_NE(RegisterClassExW(&wc), 0);
  return name;
}

}  // namespace

TEST(Window, DestroyGivesOwnedWindowsThenTheWindowThenItsChildrenTheirMessages) {
  DrainQueue();
  std::vector<std::wstring> log;
  Recorder parent, first, second, grandchild, owned;
  const std::pair<Recorder*, const wchar_t*> names[] = {
      {&parent, L"P"}, {&first, L"C1"}, {&second, L"C2"}, {&grandchild, L"G"}, {&owned, L"O"}};
  for (auto [window, name] : names) {
    // Captures `first` by reference so each WM_DESTROY entry notes whether C1's handle is already
    // invalid. The expected log carries no such mark, so C1 still exists whenever any window gets
    // WM_DESTROY.
    window->hook = [&log, window, name = std::wstring(name), &first](UINT m, WPARAM, LPARAM, BOOL&) -> LRESULT {
      if (m == WM_DESTROY) log.push_back(name + L":destroy" + (IsWindow(first.m_hWnd) ? L"" : L"(C1 gone)"));
      if (m == WM_NCDESTROY) log.push_back(name + L":final");
      (void)window;
      return 0;
    };
  }
  ASSERT_NE(parent.Create(nullptr, RECT{0, 0, 20, 10}), nullptr);
  ASSERT_NE(first.Create(parent, RECT{0, 0, 5, 2}, nullptr, WS_CHILD | WS_VISIBLE), nullptr);
  ASSERT_NE(second.Create(parent, RECT{5, 0, 10, 2}, nullptr, WS_CHILD | WS_VISIBLE), nullptr);
  ASSERT_NE(grandchild.Create(second, RECT{0, 0, 2, 1}, nullptr, WS_CHILD | WS_VISIBLE), nullptr);
  // A popup given a parent becomes an owned window, not a child, as the next check confirms.
  ASSERT_NE(owned.Create(parent, RECT{2, 2, 8, 4}, nullptr, WS_POPUP), nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), parent.m_hWnd);
  EXPECT_EQ(GetAncestor(grandchild, GA_ROOT), parent.m_hWnd);

  ASSERT_TRUE(parent.DestroyWindow());
  // The owned window is destroyed completely first. Then P gets WM_DESTROY, then its children in
  // reverse creation order (C2 before C1), each finishing its own subtree (G) before its
  // WM_NCDESTROY. P's WM_NCDESTROY comes last.
  const std::vector<std::wstring> expected{L"O:destroy",  L"O:final",  L"P:destroy",  L"C2:destroy", L"G:destroy",
                                           L"G:final",    L"C2:final", L"C1:destroy", L"C1:final",
                                           L"P:final"};
  EXPECT_EQ(log, expected);
  // Every Recorder has cleared its handle once its window is gone.
  for (auto [window, name] : names) EXPECT_EQ(window->m_hWnd, nullptr) << name;
}

TEST(Window, DefaultProcedureDestroysOnCloseAndOnlyTheOwningThreadMayDestroy) {
  DrainQueue();
  const std::wstring cls = RegisterPlainClass(L"ZelTestPlain");
  HWND hwnd = CreateWindowExW(0, cls.c_str(), L"t", WS_POPUP, 0, 0, 5, 2, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  BOOL fromOther = TRUE;
  // The thread is joined before the result is read; DestroyWindow from a thread other than the
  // owner must fail and leave the window alive.
  std::thread([&] { fromOther = DestroyWindow(hwnd); }).join();
  EXPECT_FALSE(fromOther);
  EXPECT_TRUE(IsWindow(hwnd));
  EXPECT_FALSE(UnregisterClassW(cls.c_str(), nullptr));  // a window of it exists
  // The default procedure destroys the window while handling WM_CLOSE inside SendMessage, so the
  // class can be unregistered right after.
  SendMessageW(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(UnregisterClassW(cls.c_str(), nullptr));
}

TEST(Window, ShowWindowChangesStateAndReportsThePreviousVisibility) {
  DrainQueue();
  Recorder w;
  ASSERT_NE(w.Create(nullptr, RECT{2, 1, 12, 5}), nullptr);
  SIZE screen;
  GetScreenSize(&screen);
  const RECT normal{2, 1, 12, 5};
  const RECT full{0, 0, screen.cx, screen.cy};
  // `was` is ShowWindow's expected return, the visibility before the call, and `rect` is the
  // expected window rectangle. Even while minimized it stays the normal one; maximized it fills
  // the screen.
  struct Step { int command; BOOL was; bool visible, iconic, zoomed; RECT rect; UINT sizeMessage; };
  const Step steps[] = {
      {SW_SHOW, FALSE, true, false, false, normal, 0},
      {SW_MINIMIZE, TRUE, true, true, false, normal, SIZE_MINIMIZED},
      {SW_RESTORE, TRUE, true, false, false, normal, SIZE_RESTORED},
      {SW_SHOWMAXIMIZED, TRUE, true, false, true, full, SIZE_MAXIMIZED},
      {SW_RESTORE, TRUE, true, false, false, normal, SIZE_RESTORED},
      {SW_HIDE, TRUE, false, false, false, normal, 0},
      {SW_SHOWNA, FALSE, true, false, false, normal, 0},
  };
  for (const Step& s : steps) {
    // 99 matches no expected SIZE_* value, so a step whose WM_SIZE never arrives fails the check.
    WPARAM sizeKind = 99;
    w.hook = [&](UINT m, WPARAM wp, LPARAM, BOOL&) -> LRESULT {
      if (m == WM_SIZE) sizeKind = wp;
      return 0;
    };
    EXPECT_EQ(ShowWindow(w, s.command), s.was) << s.command;
    EXPECT_EQ(IsWindowVisible(w) != FALSE, s.visible) << s.command;
    EXPECT_EQ(IsIconic(w) != FALSE, s.iconic) << s.command;
    EXPECT_EQ(IsZoomed(w) != FALSE, s.zoomed) << s.command;
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
              std::tie(s.rect.left, s.rect.top, s.rect.right, s.rect.bottom)) << s.command;
    // SIZE_RESTORED is 0, the same as "not checked", so restore steps are named explicitly to
    // still require their WM_SIZE.
    if (s.sizeMessage != 0 || s.command == SW_RESTORE) {
      EXPECT_EQ(sizeKind, s.sizeMessage) << s.command;
    }
  }
}

TEST(Window, EnableWindowReportsWhetherItWasDisabledAndTellsTheWindow) {
  DrainQueue();
  Recorder w;
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  struct Step { BOOL enable; BOOL wasDisabled; bool enabledAfter; };
  // The return is the earlier disabled state: disabling an enabled window gives FALSE, disabling
  // again TRUE, enabling then TRUE, enabling again FALSE.
  const Step steps[] = {{FALSE, FALSE, false}, {FALSE, TRUE, false}, {TRUE, TRUE, true}, {TRUE, FALSE, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(EnableWindow(w, s.enable), s.wasDisabled);
    EXPECT_EQ(IsWindowEnabled(w) != FALSE, s.enabledAfter);
  }
  EXPECT_TRUE(w.Saw(WM_ENABLE));
}

TEST(Window, TextDataAndIdentity) {
  DrainQueue();
  Recorder w;
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 5, 2}, L"初始"), nullptr);
  EXPECT_EQ(w.GetWindowText(), L"初始");
  ASSERT_TRUE(w.SetWindowText(L"Zel晨枢 - 服务端配置工具"));
  wchar_t cut[4];
  EXPECT_EQ(GetWindowTextW(w, cut, 4), 3);  // cut to the buffer, always terminated
  EXPECT_STREQ(cut, L"Zel");
  // Counts UTF-16 units: "Zel" 3, the two characters 5, " - " 8, the seven characters 15.
  EXPECT_EQ(GetWindowTextLengthW(w), 15);
  // Returns the previous value, 0 on a fresh window.
  EXPECT_EQ(w.SetWindowLongPtr(GWLP_USERDATA, 1234), 0);
  EXPECT_EQ(w.GetWindowLongPtr(GWLP_USERDATA), 1234);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(w, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
  wchar_t cls[64];
  EXPECT_GT(GetClassNameW(w, cls, 64), 0);
  // The name given by Recorder::GetWndClassInfo.
  EXPECT_STREQ(cls, L"ZelTestRecorder");
  // Adds the 0x800 bit and removes none; the next line checks it is set.
  EXPECT_TRUE(w.ModifyStyle(0, 0x800));
  EXPECT_EQ(w.GetStyle() & 0x800, 0x800u);
}

TEST(Window, FindWindowByClassWithoutRegardToCaseAndByTitle) {
  DrainQueue();
  const std::wstring cls = RegisterPlainClass(L"ZelTestFind");
  HWND a = CreateWindowExW(0, cls.c_str(), L"alpha", WS_POPUP, 0, 0, 5, 2, nullptr, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExW(0, cls.c_str(), L"beta", WS_POPUP, 0, 0, 5, 2, nullptr, nullptr, nullptr, nullptr);
  std::wstring upper = cls;
  // An upper-cased copy shows that the class lookup ignores case.
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  struct Case { const wchar_t* cls; const wchar_t* title; HWND expected; };
  const std::wstring missing = UniqueClassName(L"ZelTestMissing");
  const Case cases[] = {
      {cls.c_str(), nullptr, b},  // the topmost
      {upper.c_str(), L"alpha", a},
      {nullptr, L"beta", b},
      {cls.c_str(), L"gamma", nullptr},
      {missing.c_str(), nullptr, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(FindWindowW(c.cls, c.title), c.expected) << (c.title ? c.title : L"-");
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(Window, DefaultRectanglesFillOrCentreOnTheScreenOrTheOwner) {
  DrainQueue();
  SIZE screen;
  GetScreenSize(&screen);
  Recorder main, owned, child;
  // Created without a rectangle, a window with no owner fills the screen. An owned one gets three
  // quarters of each dimension, centred: on 80x24, w=60 and h=18 give left 10, top 3, right 70,
  // bottom 21. A child given rcDefault has a client area of zero width.
  ASSERT_NE(main.Create(nullptr), nullptr);
  ASSERT_NE(owned.Create(main), nullptr);
  ASSERT_NE(child.Create(main, CWindow::rcDefault, nullptr, WS_CHILD), nullptr);
  RECT r;
  main.GetWindowRect(&r);
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom), std::make_tuple(0, 0, screen.cx, screen.cy));
  owned.GetWindowRect(&r);
  const int w = screen.cx * 3 / 4, h = screen.cy * 3 / 4;
  EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
            std::make_tuple((screen.cx - w) / 2, (screen.cy - h) / 2, (screen.cx - w) / 2 + w, (screen.cy - h) / 2 + h));
  child.GetClientRect(&r);
  EXPECT_EQ(r.right, 0);
}

TEST(Window, MessageMapRunsCommandEntriesAndPassesOnWhatAHandlerDeclines) {
  // Entries are tried in order. The command entry matches the id in the low word of wParam and
  // passes the notification code from the high word. Declines clears `handled`, so its 5 is
  // dropped and Takes' 6 becomes the result.
  struct Mapped : CWindowImpl<Mapped, CWindow, CWinTraits<WS_POPUP, 0>> {
    static zel::MessageMap<Mapped> GetMessageMap() {
      static constexpr zel::MessageMapEntry<Mapped> map[] = {
          zel::OnCommand(IDOK, &Mapped::OnOk),
          zel::OnMessage(WM_USER, &Mapped::Declines),
          zel::OnMessage(WM_USER, &Mapped::Takes),
      };
      return map;
    }
    LRESULT OnOk(WORD code, WORD id, HWND, BOOL&) {
      log.push_back(L"ok " + std::to_wstring(code) + L" " + std::to_wstring(id));
      return 1;
    }
    LRESULT Declines(UINT, WPARAM, LPARAM, BOOL& handled) {
      log.push_back(L"declines");
      handled = FALSE;
      return 5;
    }
    LRESULT Takes(UINT, WPARAM, LPARAM, BOOL&) {
      log.push_back(L"takes");
      return 6;
    }
    std::vector<std::wstring> log;
  } w;
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  // IDOK is 1 and the code is 3, hence "ok 3 1" in the log.
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, 3)), 1);
  // No entry matches, so the default answer 0 comes back and nothing is logged.
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0)), 0);  // no entry: default
  EXPECT_EQ(w.SendMessage(WM_USER), 6);
  EXPECT_EQ(w.log, (std::vector<std::wstring>{L"ok 3 1", L"declines", L"takes"}));
}

TEST(Window, FocusActivatesTheTopLevelWindowAndHidingHandsActivationToTheOwner) {
  DrainQueue();
  Recorder main, child, popup;
  ASSERT_NE(main.Create(nullptr, RECT{0, 0, 40, 10}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  ASSERT_NE(child.Create(main, RECT{1, 1, 5, 2}, nullptr, WS_CHILD | WS_VISIBLE), nullptr);
  ASSERT_NE(popup.Create(main, RECT{5, 2, 20, 6}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  // The popup was shown last, so it holds activation.
  EXPECT_EQ(GetActiveWindow(), popup.m_hWnd);
  // Focusing the child activates its top-level window, main, which takes activation from the popup
  // and sends the popup WM_ACTIVATE.
  child.SetFocus();
  EXPECT_EQ(GetFocus(), child.m_hWnd);
  EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
  EXPECT_TRUE(child.Saw(WM_SETFOCUS));
  EXPECT_TRUE(popup.Saw(WM_ACTIVATE));
  // The owned popup stays above its owner, whatever is raised.
  EXPECT_EQ(GetWindow(main, GW_HWNDFIRST), popup.m_hWnd);
  // Activating the popup moves the focus from the child to the popup.
  popup.SetActiveWindow();
  EXPECT_TRUE(child.Saw(WM_KILLFOCUS));
  EXPECT_EQ(GetFocus(), popup.m_hWnd);
  // Hiding the active owned popup passes activation back to its owner.
  popup.ShowWindow(SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
}
