/*
 * Checks how dialogs run modally and modelessly over an owner window. Every test drains the
 * thread's queue first, gives the dialog a visible popup Recorder as owner, and creates a Watchdog
 * before blocking in DoModal. TestDialog posts itself a private message while it initialises. That
 * message is only retrieved once DoModal's loop pumps, so onStart is where a test acts from inside
 * the modal loop, while onInit acts before any loop starts.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "WindowTestSupport.h"

using zeltest::DrainQueue;
using zeltest::Recorder;
using zeltest::RunUntilQuit;
using zeltest::Watchdog;

namespace {

// A dialog that runs `onStart` once its modal loop runs, and records what it saw.
class TestDialog : public CDialogImpl<TestDialog> {
 public:
  // The map array has static storage, so whatever the returned map refers to stays valid after
  // each call.
  static zel::MessageMap<TestDialog> GetMessageMap() {
    static constexpr zel::MessageMapEntry<TestDialog> map[] = {
        zel::OnMessage(WM_INITDIALOG, &TestDialog::OnInitDialog),
        zel::OnMessage(WM_USER + 50, &TestDialog::OnStart),
    };
    return map;
  }
  // The LPARAM is the init value passed to DoModal or Create; the tests read it back from
  // initParam.
  LRESULT OnInitDialog(UINT, WPARAM, LPARAM init, BOOL&) {
    initParam = init;
    PostMessage(WM_USER + 50);  // handled inside the modal loop
    // onInit runs after the post, so a dialog ended here already has its start message queued; the
    // second test checks that onStart is still never called.
    if (onInit) onInit(*this);
    return TRUE;
  }
  LRESULT OnStart(UINT, WPARAM, LPARAM, BOOL&) {
    if (onStart) onStart(*this);
    return 0;
  }
  // Both callbacks may stay empty; each handler checks before calling.
  std::function<void(TestDialog&)> onInit;
  std::function<void(TestDialog&)> onStart;
  LPARAM initParam = 0;
};

}  // namespace

TEST(Dialog, DoModalDisablesTheOwnerAndReturnsTheEndDialogCode) {
  DrainQueue();
  Recorder owner;
  ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  bool ownerEnabledInside = true;
  HWND activeInside = nullptr;
  TestDialog dialog;
  dialog.onStart = [&](TestDialog& d) {
    ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
    // Read before EndDialog, while the box is still up, so the check below shows that the dialog,
    // not the owner, held activation.
    activeInside = GetActiveWindow();
    d.EndDialog(42);
  };
  Watchdog watchdog;
  EXPECT_EQ(dialog.DoModal(owner, 7), 42);
  EXPECT_EQ(dialog.initParam, 7);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_NE(activeInside, owner.m_hWnd);
  EXPECT_EQ(dialog.m_hWnd, nullptr);  // destroyed
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
}

// Ending the dialog during WM_INITDIALOG returns the code at once, with no loop, no disabling of
// the owner and no change of activation. EndDialog(5) returns 5; a sent WM_CLOSE returns IDCANCEL.
TEST(Dialog, ADialogEndedWhileItInitialisesReturnsAtOnceWithoutShowing) {
  struct Case {
    const char* what;
    std::function<void(TestDialog&)> onInit;
    INT_PTR result;
  } const cases[] = {
      {"EndDialog", [](TestDialog& d) { d.EndDialog(5); }, 5},
      {"WM_CLOSE", [](TestDialog& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    DrainQueue();
    Recorder owner;
    ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
    bool started = false;
    TestDialog dialog;
    dialog.onInit = c.onInit;
    dialog.onStart = [&](TestDialog&) { started = true; };
    Watchdog watchdog;
    EXPECT_EQ(dialog.DoModal(owner), c.result) << c.what;
    EXPECT_FALSE(started) << c.what << ": its loop ran";
    EXPECT_EQ(dialog.m_hWnd, nullptr) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
    // Without WM_ENABLE, the owner was not even briefly disabled and enabled again.
    EXPECT_FALSE(owner.Saw(WM_ENABLE)) << c.what << ": the owner was never disabled";
    EXPECT_EQ(GetActiveWindow(), owner.m_hWnd) << c.what;
  }
  // Clears what the last case left queued so the next test starts empty.
  DrainQueue();
}

// A worker blocked in SendMessageW to the disabled owner is answered on this thread while DoModal
// pumps, and only then closes the box.
TEST(Dialog, AWorkersSendMessageIsHandledInsideTheModalLoop) {
  DrainQueue();
  Recorder owner;
  std::atomic<DWORD> handledOn{0};
  std::atomic<bool> modalWhenHandled{false};
  owner.hook = [&](UINT m, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
    if (m != WM_USER + 1) return 0;  // the apply-finished notification
    handled = TRUE;
    handledOn = GetCurrentThreadId();
    // A disabled owner at this point proves the send was handled inside the modal loop, not after
    // it.
    modalWhenHandled = IsWindowEnabled(owner) == FALSE;
    return 77;
  };
  ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  std::thread worker;
  std::atomic<LRESULT> reply{0};
  TestDialog dialog;
  dialog.onStart = [&](TestDialog& d) {
    // The box handle is copied when the worker starts; the worker is joined only after DoModal
    // returns, since it refers to locals of this test.
    worker = std::thread([&, box = d.m_hWnd] {
      reply = SendMessageW(owner.m_hWnd, WM_USER + 1, 0, 111);  // waits while the box is up
      PostMessageW(box, WM_CLOSE, 0, 0);
    });
  };
  Watchdog watchdog;
  EXPECT_EQ(dialog.DoModal(owner), IDCANCEL);  // WM_CLOSE ends a modal dialog with IDCANCEL
  worker.join();
  EXPECT_EQ(reply.load(), 77);
  EXPECT_EQ(handledOn.load(), GetCurrentThreadId());
  EXPECT_TRUE(modalWhenHandled.load());
}

// Each box re-enables only its own owner: after the inner box ends, the outer box is enabled and
// active again, while main stays disabled until the outer box ends.
TEST(Dialog, NestedBoxesEnableOnlyTheOwnerTheyDisabled) {
  DrainQueue();
  Recorder main;
  ASSERT_NE(main.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  bool mainEnabledBetween = true;
  bool outerEnabledBetween = false;
  TestDialog outer;
  TestDialog inner;
  inner.onStart = [](TestDialog& d) { d.EndDialog(1); };
  outer.onStart = [&](TestDialog& d) {
    EXPECT_EQ(inner.DoModal(d), 1);
    mainEnabledBetween = IsWindowEnabled(main) != FALSE;
    outerEnabledBetween = IsWindowEnabled(d) != FALSE;
    EXPECT_EQ(GetActiveWindow(), d.m_hWnd);
    d.EndDialog(2);
  };
  Watchdog watchdog;
  EXPECT_EQ(outer.DoModal(main), 2);
  EXPECT_FALSE(mainEnabledBetween);
  EXPECT_TRUE(outerEnabledBetween);
  EXPECT_TRUE(IsWindowEnabled(main));
}

// A quit posted inside the modal loop ends DoModal with 0 and re-enables the owner, yet the quit
// with code 5 still reaches the next loop.
TEST(Dialog, QuitInsideAModalLoopEndsItAndReachesTheOuterLoop) {
  DrainQueue();
  Recorder owner;
  ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  TestDialog dialog;
  dialog.onStart = [](TestDialog&) { PostQuitMessage(5); };
  Watchdog watchdog;
  EXPECT_EQ(dialog.DoModal(owner), 0);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(RunUntilQuit(), 5);
}

TEST(Dialog, ModelessDialogIsCreatedHiddenAndEndDialogHidesIt) {
  DrainQueue();
  Recorder owner;
  ASSERT_NE(owner.Create(nullptr, RECT{0, 0, 40, 12}, nullptr, WS_POPUP | WS_VISIBLE), nullptr);
  TestDialog dialog;
  ASSERT_NE(dialog.Create(owner, 9), nullptr);
  EXPECT_EQ(dialog.initParam, 9);
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.ShowWindow(SW_SHOW);
  EXPECT_TRUE(IsWindowEnabled(owner));  // modeless: the owner stays usable
  EXPECT_TRUE(dialog.EndDialog(3));
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_TRUE(dialog.IsWindow());
  // Removes the start message posted during initialisation, which no modal loop retrieved.
  DrainQueue();
}

// RunModalLoop returns -1 when called on a thread other than the window's, and EndDialog returns
// FALSE for a handle whose window is gone.
TEST(Dialog, RunModalLoopRefusesWindowsOfOtherThreadsAndEndDialogUnknownWindows) {
  DrainQueue();
  Recorder mine;
  ASSERT_NE(mine.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  INT_PTR fromOther = 0;
  std::thread([&] { fromOther = zel::RunModalLoop(mine); }).join();
  EXPECT_EQ(fromOther, -1);
  Recorder gone;
  // The handle is kept after DestroyWindow only to be passed on as a stale value.
  HWND g = gone.Create(nullptr, RECT{0, 0, 5, 2});
  gone.DestroyWindow();
  EXPECT_FALSE(EndDialog(g, 1));
}
