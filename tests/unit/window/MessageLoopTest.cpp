/*
 * Exercises CMessageLoop and CAppModule: when idle handlers run again, which quit code Run
 * returns, in what order filters see messages, how registrations withdrawn during a pass behave,
 * and how loops are kept per thread. Idle and Filter adapt lambdas to the handler interfaces so
 * each test states its behaviour inline.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "WindowTestSupport.h"

using zeltest::DrainQueue;
using zeltest::Recorder;
using zeltest::Watchdog;

namespace {

struct Idle : CIdleHandler {
  std::function<void()> onIdle;
  // Always FALSE: the handler wants no more idle work, which loop.OnIdle reports back in the
  // withdrawal test.
  BOOL OnIdle() override {
    onIdle();
    return FALSE;
  }
};

struct Filter : CMessageFilter {
  std::function<BOOL(MSG*)> onMessage;
  // TRUE consumes the message before it is dispatched.
  BOOL PreTranslateMessage(MSG* msg) override { return onMessage(msg); }
};

}  // namespace

// The first idle pass posts one message. A message that re-arms idle work brings a second pass,
// which quits; one that does not leaves the loop waiting until the 100 ms timer fires. For
// WM_PAINT the log is idle, message, timer.
TEST(MessageLoop, IdleWorkIsReArmedByEveryMessageButMouseMovesPaintAndTheSystemTimer) {
  struct Case { UINT message; bool rearms; };
  const Case cases[] = {
      {WM_MOUSEMOVE, false}, {WM_NCMOUSEMOVE, false}, {WM_PAINT, false}, {WM_SYSTIMER, false},
      {WM_KEYDOWN, true},    {WM_LBUTTONDOWN, true},  {WM_USER + 1, true},
  };
  for (const Case& c : cases) {
    DrainQueue();
    Recorder window;
    ASSERT_NE(window.Create(nullptr, RECT{0, 0, 4, 2}), nullptr);
    std::vector<std::string> log;
    Idle idle;
    idle.onIdle = [&] {
      log.push_back("idle");
      // Only the first pass posts; the second one quits.
      if (log.size() == 1) PostMessageW(window.m_hWnd, c.message, 0, 0);
      else PostQuitMessage(0);
    };
    window.hook = [&](UINT m, WPARAM w, LPARAM, BOOL& handled) -> LRESULT {
      if (m == c.message) log.push_back("message");
      if (m == WM_TIMER && w == 77) {
        log.push_back("timer");  // idle work stayed disarmed: the loop waited for this
        KillTimer(window.m_hWnd, 77);
        PostQuitMessage(0);
      }
      handled = m == c.message || m == WM_TIMER;
      return 0;
    };
    // Ends the wait of a loop with idle work disarmed; a re-armed loop never gets this far.
    SetTimer(window.m_hWnd, 77, c.rearms ? 20000 : 100, nullptr);
    CMessageLoop loop;
    loop.AddIdleHandler(&idle);
    loop.Run();
    // In the re-arming cases the timer never fired, so it is still set here.
    KillTimer(window.m_hWnd, 77);
    const std::vector<std::string> expected{"idle", "message", c.rearms ? "idle" : "timer"};
    EXPECT_EQ(log, expected) << "message 0x" << std::hex << c.message;
  }
}

// The WM_CLOSE handler destroys the window and posts quit code 2, which Run returns.
TEST(MessageLoop, RunReturnsTheQuitCodeOfTheWindowThatClosed) {
  DrainQueue();
  Recorder window;
  window.hook = [&](UINT m, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
    if (m == WM_CLOSE) {
      handled = TRUE;
      window.DestroyWindow();
      PostQuitMessage(2);
    }
    return 0;
  };
  ASSERT_NE(window.Create(nullptr, RECT{0, 0, 4, 2}), nullptr);
  window.PostMessage(WM_CLOSE);
  Watchdog watchdog;
  CMessageLoop loop;
  EXPECT_EQ(loop.Run(), 2);
  EXPECT_EQ(window.m_hWnd, nullptr);
}

// second, registered last, sees each message first. It removes itself on the first message and
// consumes it because wParam is 1. The message with wParam 2 then meets only first and reaches the
// window.
TEST(MessageLoop, FiltersSeeMessagesLastRegisteredFirstAndMayConsumeThem) {
  DrainQueue();
  Recorder window;
  ASSERT_NE(window.Create(nullptr, RECT{0, 0, 4, 2}), nullptr);
  std::vector<std::string> log;
  CMessageLoop loop;
  Filter first;
  Filter second;
  first.onMessage = [&](MSG* m) {
    if (m->message == WM_USER + 1) log.push_back("first");
    return FALSE;
  };
  second.onMessage = [&](MSG* m) {
    if (m->message != WM_USER + 1) return FALSE;
    log.push_back("second");
    loop.RemoveMessageFilter(&second);  // removing itself while called is allowed
    return m->wParam == 1 ? TRUE : FALSE;
  };
  loop.AddMessageFilter(&first);
  loop.AddMessageFilter(&second);
  window.PostMessage(WM_USER + 1, 1);  // consumed by the second filter
  window.PostMessage(WM_USER + 1, 2);  // only the first filter is left
  // The quit is posted after both messages, so Run handles them before it ends.
  PostQuitMessage(0);
  Watchdog watchdog;
  loop.Run();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first"}));
  // Only the message with wParam 2 got past the filters.
  EXPECT_EQ(std::count(window.messages.begin(), window.messages.end(), WM_USER + 1), 1);
}

// Handlers and filters that withdraw themselves or others while they are called: each one still
// registered is called once, in its order, and one withdrawn before its turn is not called.
TEST(MessageLoop, HandlersAndFiltersWithdrawnDuringAPassAreCalledAtMostOnce) {
  // For the next one, idle 0 withdraws idle 1 before its turn, giving 0 and 2. Filters run 2, 1,
  // 0, so filter 0 withdraws filter 1 after it already ran, and all three appear. For an earlier
  // one, filter 2 runs first and withdraws filter 0.
  struct Case {
    const char* what;
    int withdrawer;  // index (in registration order) of the one that withdraws
    int withdrawn;   // index of the one it withdraws
    std::vector<std::string> idleOrder;    // registration order
    std::vector<std::string> filterOrder;  // last registered first
  } const cases[] = {
      {"itself, first", 0, 0, {"0", "1", "2"}, {"2", "1", "0"}},
      {"itself, middle", 1, 1, {"0", "1", "2"}, {"2", "1", "0"}},
      {"the next one", 0, 1, {"0", "2"}, {"2", "1", "0"}},
      {"an earlier one", 2, 0, {"0", "1", "2"}, {"2", "1"}},
  };
  for (const Case& c : cases) {
    DrainQueue();
    Recorder window;
    ASSERT_NE(window.Create(nullptr, RECT{0, 0, 4, 2}), nullptr);
    CMessageLoop loop;
    std::vector<std::string> idleLog;
    std::vector<std::string> filterLog;
    Idle idles[3];
    Filter filters[3];
    for (int i = 0; i < 3; ++i) {
      idles[i].onIdle = [&, i] {
        idleLog.push_back(std::to_string(i));
        if (i == c.withdrawer) loop.RemoveIdleHandler(&idles[c.withdrawn]);
      };
      filters[i].onMessage = [&, i](MSG* m) {
        if (m->message != WM_USER + 1) return FALSE;
        filterLog.push_back(std::to_string(i));
        if (i == c.withdrawer) loop.RemoveMessageFilter(&filters[c.withdrawn]);
        return FALSE;
      };
      loop.AddIdleHandler(&idles[i]);
      loop.AddMessageFilter(&filters[i]);
    }
    window.PostMessage(WM_USER + 1);
    PostQuitMessage(0);
    // One idle pass is run directly, before Run; FALSE means no handler wanted more idle work.
    EXPECT_EQ(loop.OnIdle(0), FALSE);  // one idle pass: nothing more to do
    Watchdog watchdog;
    loop.Run();
    EXPECT_EQ(idleLog, c.idleOrder) << c.what;
    EXPECT_EQ(filterLog, c.filterOrder) << c.what;
  }
}

// Only one loop per thread is accepted. Another thread may add its own, which is looked up by
// thread id, and Term drops that thread's loop as well.
TEST(AppModule, KeepsOneLoopPerThread) {
  CAppModule module;
  ASSERT_EQ(module.Init(nullptr), S_OK);
  CMessageLoop mine;
  CMessageLoop theirs;
  EXPECT_TRUE(module.AddMessageLoop(&mine));
  EXPECT_FALSE(module.AddMessageLoop(&theirs));  // this thread has one already
  DWORD otherThread = 0;
  std::thread([&] {
    otherThread = GetCurrentThreadId();
    EXPECT_TRUE(module.AddMessageLoop(&theirs));
  }).join();
  EXPECT_EQ(module.GetMessageLoop(), &mine);
  EXPECT_EQ(module.GetMessageLoop(otherThread), &theirs);
  EXPECT_TRUE(module.RemoveMessageLoop());
  EXPECT_EQ(module.GetMessageLoop(), nullptr);
  module.Term();
  EXPECT_EQ(module.GetMessageLoop(otherThread), nullptr);
}
