/*
 * Drives the headless display. The fixture installs a 20 by 6 HeadlessDisplay before each test and
 * removes it afterwards. Tests create windows, pump messages, then compare the Dump text, or
 * inject keys, clicks and wheel turns and check which window gets them. Later tests use a display
 * subclass that waits on a descriptor of its own, and check how Surface clips text and measures
 * character widths.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include "WindowTestSupport.h"
#include "platform/window/HeadlessDisplay.h"
#include "platform/window/EventFd.h"

using zeltest::DrainQueue;
using zeltest::Recorder;
using zeltest::TextWindow;
using zeltest::Watchdog;

namespace {

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DrainQueue();
    // The display is kept so tests can inject input and read the screen through it.
    display = zel::InstallHeadlessDisplay(20, 6);
  }
  // Without this, the next test would still see this display installed.
  void TearDown() override { zel::SetDisplay(nullptr); }
  std::shared_ptr<zel::HeadlessDisplay> display;
};

// Text and fill are set before Create so the window's first paint uses them. A failed ASSERT
// returns only from Make, and the calling test goes on.
void Make(TextWindow& w, RECT r, wchar_t fill, std::vector<std::wstring> lines) {
  w.fill = fill;
  w.lines = std::move(lines);
  ASSERT_NE(w.Create(nullptr, r, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
}

}  // namespace

// b is created later and lies above a. On row 2, a's 文 spans columns 6 and 7 and b starts at 7, so
// column 6 turns blank rather than showing half a character. Rows 4 and 5 hold no window and dump
// as empty lines.
TEST_F(DisplayTest, DumpShowsOverlappingWindowsByZOrderWithWideCharactersCutCleanly) {
  TextWindow a, b;
  Make(a, RECT{0, 0, 12, 4}, L'.', {L"Alpha", L"", L"....中文"});
  Make(b, RECT{7, 1, 17, 4}, L'#', {L"Beta", L"窗口"});
  zel::PumpMessages();
  EXPECT_EQ(display->Dump(),
            L"Alpha.......\n"
            L".......Beta######\n"
            L"....中 窗口######\n"  // 文 lost its second half under the upper window
            L".......##########\n"
            L"\n"
            L"\n");
  // Bringing a forward leaves only columns 12 to 16 of b visible, and 文 comes back whole.
  a.SetForegroundWindow();
  zel::PumpMessages();
  EXPECT_EQ(display->Dump(),
            L"Alpha.......\n"
            L"............#####\n"
            L"....中文....#####\n"
            L"............#####\n"
            L"\n"
            L"\n");
  // With false, the row keeps its trailing blanks: 12 cells of a plus 8 blanks make the 20
  // columns, then the newline.
  EXPECT_EQ(display->Dump(false).substr(0, 21), L"Alpha.......        \n");
}

TEST_F(DisplayTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters) {
  Recorder w;
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 10, 3}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  w.SetFocus();
  std::vector<std::pair<UINT, WPARAM>> seen;
  bool ctrlSeen = false;
  w.hook = [&](UINT m, WPARAM wp, LPARAM, BOOL&) -> LRESULT {
    // Keeps key-downs and character messages of both kinds; key-ups are left out.
    if (m >= WM_KEYDOWN && m <= WM_SYSCHAR && m != WM_KEYUP && m != WM_SYSKEYUP) seen.emplace_back(m, wp);
    // Checks that Ctrl still reads as down while the character that Ctrl+Q makes is dispatched.
    if (m == WM_CHAR && wp == 0x11) ctrlSeen = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    return 0;
  };
  struct Case { UINT vk; UINT mods; char32_t ch; std::vector<std::pair<UINT, WPARAM>> expected; };
  const Case cases[] = {
      {VK_RETURN, 0, 0, {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, L'\r'}}},
      {'A', zel::kModShift, 0, {{WM_KEYDOWN, 'A'}, {WM_CHAR, L'A'}}},
      {'A', 0, 0, {{WM_KEYDOWN, 'A'}, {WM_CHAR, L'a'}}},
      {'Q', zel::kModCtrl, 0, {{WM_KEYDOWN, 'Q'}, {WM_CHAR, 0x11}}},
      {VK_LEFT, 0, 0, {{WM_KEYDOWN, VK_LEFT}}},
      {'N', zel::kModAlt, 0, {{WM_SYSKEYDOWN, 'N'}, {WM_SYSCHAR, L'n'}}},
      {0, 0, U'中', {{WM_CHAR, 0x4E2D}}},
      {0, 0, U'y', {{WM_CHAR, L'y'}}},  // its code is that of F10, a system key
      {VK_F10, 0, 0, {{WM_SYSKEYDOWN, VK_F10}}},
  };
  // Injected characters arrive as WM_CHAR only, even when the code matches a system key. Injected
  // keys give a key-down and, when they make a character, the translated one; Alt turns both into
  // the system kinds.
  for (const Case& c : cases) {
    seen.clear();
    if (c.ch != 0) display->InjectChar(c.ch);
    else display->InjectKey(c.vk, c.mods);
    zel::PumpMessages();
    EXPECT_EQ(seen, c.expected) << c.vk;
  }
  EXPECT_TRUE(ctrlSeen);
}

// upper is created last, so it starts active. Cell (3,1) lies in child, whose cells start at
// screen (1,1), so the click arrives at client (2,0) and activates lower, its top-level window.
TEST_F(DisplayTest, AClickGoesToTheWindowUnderItInClientCellsAndActivatesIt) {
  Recorder lower, upper, child;
  ASSERT_NE(lower.Create(nullptr, RECT{0, 0, 10, 4}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  ASSERT_NE(child.Create(lower, RECT{1, 1, 4, 2}, nullptr, WS_CHILD | WS_VISIBLE), nullptr);
  ASSERT_NE(upper.Create(nullptr, RECT{5, 0, 15, 4}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  EXPECT_EQ(GetActiveWindow(), upper.m_hWnd);
  LPARAM at = -1;
  child.hook = [&](UINT m, WPARAM, LPARAM l, BOOL&) -> LRESULT {
    if (m == WM_LBUTTONDOWN) at = l;
    return 0;
  };
  display->Click(3, 1);
  zel::PumpMessages();
  EXPECT_EQ(GET_X_LPARAM(at), 2);
  EXPECT_EQ(GET_Y_LPARAM(at), 0);
  EXPECT_EQ(GetActiveWindow(), lower.m_hWnd);
  EXPECT_FALSE(upper.Saw(WM_LBUTTONDOWN));
  // The wheel climbs to the parent when the child leaves it alone.
  display->Wheel(2, 1, 1);
  zel::PumpMessages();
  EXPECT_TRUE(child.Saw(WM_MOUSEWHEEL));
  EXPECT_TRUE(lower.Saw(WM_MOUSEWHEEL));
}

// owner is disabled as if under the modal box, and other then takes activation. The click at (1,5)
// falls on owner outside the box. owner gets no button message, the box is activated instead, and
// the following Space goes to the box.
TEST_F(DisplayTest, AClickOnAWindowUnderAModalBoxReachesNothingAndRaisesTheBox) {
  Recorder owner, box, other;
  ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 20, 6}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  ASSERT_NE(box.Create(owner, RECT{5, 1, 15, 4}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  owner.EnableWindow(FALSE);
  ASSERT_NE(other.Create(nullptr, RECT{16, 0, 20, 2}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  EXPECT_EQ(GetActiveWindow(), other.m_hWnd);
  display->Click(1, 5);
  display->InjectKey(VK_SPACE);
  zel::PumpMessages();
  EXPECT_FALSE(owner.Saw(WM_LBUTTONDOWN));
  EXPECT_EQ(GetActiveWindow(), box.m_hWnd);
  EXPECT_TRUE(box.Saw(WM_KEYDOWN));
  EXPECT_FALSE(owner.Saw(WM_KEYDOWN));
}

TEST_F(DisplayTest, AltF4ClosesTheActiveWindow) {
  Recorder w;
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 10, 3}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  // Alt+F4 sends WM_CLOSE to the active window, and here the window is destroyed, which clears
  // m_hWnd.
  display->InjectKey(VK_F4, zel::kModAlt);
  zel::PumpMessages();
  EXPECT_TRUE(w.Saw(WM_CLOSE));
  EXPECT_EQ(w.m_hWnd, nullptr);
}

TEST_F(DisplayTest, MaximisedWindowsFollowTheScreenAndTheCaretIsPresented) {
  TextWindow w;
  Make(w, RECT{0, 0, 5, 2}, L'x', {});
  w.ShowWindow(SW_MAXIMIZE);
  // The maximised window is resized with the screen to all 8 by 3 cells.
  display->Resize(8, 3);
  zel::PumpMessages();
  EXPECT_EQ(display->Dump(), L"xxxxxxxx\nxxxxxxxx\nxxxxxxxx\n");
  ASSERT_TRUE(CreateCaret(w, nullptr, 1, 1));
  // The window sits at the origin, so client and screen cells coincide and the caret is expected
  // at (3,1).
  SetCaretPos(3, 1);
  ShowCaret(w);
  zel::PumpMessages();
  EXPECT_TRUE(display->Caret().visible);
  EXPECT_EQ(display->Caret().pos.x, 3);
  EXPECT_EQ(display->Caret().pos.y, 1);
  DestroyCaret();
  zel::PumpMessages();
  EXPECT_FALSE(display->Caret().visible);
}

namespace {

// A display with a descriptor of its own, like a terminal's input.
class SignalledDisplay : public zel::HeadlessDisplay {
 public:
  SignalledDisplay() : HeadlessDisplay(10, 2) {}
  // The display's wait also wakes when this descriptor becomes ready.
  std::vector<int> WaitDescriptors() override { return {input.Get()}; }
  void OnDescriptorReady(int fd) override {
    EXPECT_EQ(fd, input.Get());
    // The descriptor is drained before the character is delivered, so it no longer reads as ready
    // on the next wait.
    input.Drain();
    zel::DeliverChar(U'x');
  }
  void Present(const zel::Surface& screen, const zel::CaretState& caret) override {
    HeadlessDisplay::Present(screen, caret);
    // The promise is fulfilled only for the first frame showing ok; exchange stops a second
    // set_value, which std::promise would reject.
    if (screen.RowText(0) == L"ok" && !presented.exchange(true)) shown.set_value();
  }
  zel::win::EventFd input;
  std::atomic<bool> presented{false};
  std::promise<void> shown;
};

}  // namespace

struct CharFilter : CMessageFilter {
  std::function<BOOL(MSG*)> onMessage;
  BOOL PreTranslateMessage(MSG* msg) override { return onMessage(msg); }
};

// The typist signals only once a frame showing ok has been presented, and the filter copies the
// screen when the resulting x arrives, so that copy must already show ok. The filter then ends the
// loop with 1.
TEST(DisplayInput, ReadyInputWakesTheDisplayThreadWhichPresentedBeforeWaiting) {
  DrainQueue();
  auto display = std::make_shared<SignalledDisplay>();
  zel::SetDisplay(display);
  TextWindow w;
  w.lines = {L"ok"};
  ASSERT_NE(w.Create(nullptr, RECT{0, 0, 3, 1}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  w.SetFocus();
  std::wstring screenWhenTyped;
  CharFilter filter;
  filter.onMessage = [&](MSG* m) {
    if (m->message != WM_CHAR || m->wParam != L'x') return FALSE;
    screenWhenTyped = display->Dump();
    PostQuitMessage(1);
    return TRUE;
  };
  CMessageLoop loop;
  loop.AddMessageFilter(&filter);
  // Types once the screen is up, while the display thread waits for input.
  std::thread typist([&, shown = display->shown.get_future()] {
    // If no frame is presented within the bound, the input is never signalled.
    if (shown.wait_for(std::chrono::seconds(20)) == std::future_status::ready) display->input.Signal();
  });
  Watchdog watchdog;
  EXPECT_EQ(loop.Run(), 1);
  typist.join();
  EXPECT_EQ(screenWhenTyped, L"ok\n\n");
  // There is no fixture here, so the display is removed by hand.
  zel::SetDisplay(nullptr);
}

// PutText returns the column after the whole text as if unclipped, and writes only cells inside
// the clip. At x=4, abcd ends at 8 but only ab fits in 6 columns. At x=5, 中 would need columns 5
// and 6, so it becomes a blank, and RowText drops trailing blanks, hence the empty row.
TEST(Surface, TextIsClippedWithoutHalfCharacters) {
  struct Case { int x; const wchar_t* text; RECT clip; const wchar_t* row; int end; };
  const Case cases[] = {
      {0, L"abc", RECT{0, 0, 6, 1}, L"abc", 3},
      {4, L"abcd", RECT{0, 0, 6, 1}, L"    ab", 8},
      {-1, L"中文", RECT{0, 0, 6, 1}, L" 文", 3},        // 中 starts left of the surface
      {4, L"中文", RECT{0, 0, 6, 1}, L"    中", 8},
      {5, L"中", RECT{0, 0, 6, 1}, L"", 7},              // would stick out: a blank
      {1, L"a\u0301b\tc", RECT{0, 0, 6, 1}, L" abc", 4},  // zero-width and control characters take no cell
      {0, L"abcdef", RECT{2, 0, 4, 1}, L"  cd", 6},
  };
  for (const Case& c : cases) {
    zel::Surface s(6, 1);
    EXPECT_EQ(s.PutText(c.x, 0, c.text, zel::CellStyle{}, c.clip), c.end) << c.text;
    EXPECT_EQ(s.RowText(0), c.row) << c.text;
  }
}

TEST(Surface, CharacterWidthsDoNotDependOnTheProcessLocale) {
  struct Case { char32_t ch; int width; };
  const Case cases[] = {{U'a', 1}, {U'中', 2}, {U'，', 2}, {U'\u0301', 0}, {U'\t', 0}, {U'é', 1}, {U'\U0001F600', 2}};
  for (const Case& c : cases) EXPECT_EQ(zel::CharWidth(c.ch), c.width) << static_cast<unsigned>(c.ch);
  // 配 and 置 take two cells each, and a and b one each, giving 6.
  EXPECT_EQ(zel::TextWidth(L"配置ab"), 6);
}
