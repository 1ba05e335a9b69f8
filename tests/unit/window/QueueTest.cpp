/*
 * Checks the thread message queue: how PeekMessageW and GetMessageW pick and remove messages,
 * where the quit goes, and how a post wakes another thread. It also covers SendMessageW between
 * threads, including destroyed windows, ended loops and ended threads, and window timers. Most
 * tests drain the queue first so earlier tests leave nothing behind.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "WindowTestSupport.h"

using zeltest::DrainQueue;
using zeltest::Recorder;
using zeltest::RunUntilQuit;
using zeltest::Watchdog;

namespace {
// Future waits use this bound, so a hang shows as a failed status check instead of blocking the
// run.
constexpr auto kBound = std::chrono::seconds(20);  // only reached when something hangs
}

TEST(Queue, PeekWithoutRemoveLeavesTheMessage) {
  DrainQueue();
  ASSERT_TRUE(PostThreadMessageW(GetCurrentThreadId(), WM_USER + 1, 11, 22));
  MSG msg;
  // Two looks without removal both see the same message.
  for (int look = 0; look < 2; ++look) {
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 1);
  }
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 11u);
  EXPECT_EQ(msg.lParam, 22);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

// The range is inclusive, and 0,0 means no filter. With WM_USER+2 to WM_USER+9, the older
// WM_USER+1 is skipped and WM_USER+5 is taken; an expected 0 means nothing is found.
TEST(Queue, PeekTakesTheFirstMessageInTheFilterRange) {
  struct Case { UINT min, max, expected; };
  const Case cases[] = {
      {0, 0, WM_USER + 1},                   // no filter: the oldest
      {WM_USER + 2, WM_USER + 9, WM_USER + 5},
      {WM_APP, WM_APP + 10, WM_APP + 1},
      {WM_TIMER, WM_TIMER, 0},               // nothing in range
  };
  for (const Case& c : cases) {
    DrainQueue();
    for (UINT m : {WM_USER + 1, WM_USER + 5, WM_APP + 1}) PostThreadMessageW(GetCurrentThreadId(), m, 0, 0);
    MSG msg;
    const BOOL found = PeekMessageW(&msg, nullptr, c.min, c.max, PM_REMOVE);
    EXPECT_EQ(found != FALSE, c.expected != 0) << c.min;
    if (found) {
      EXPECT_EQ(msg.message, c.expected);
    }
  }
  // Removes the messages the last case left.
  DrainQueue();
}

TEST(Queue, QuitFollowsThePostedMessagesAndCarriesItsCode) {
  DrainQueue();
  // The quit is set first yet retrieved after the message posted later, and GetMessageW returns
  // FALSE for it with the code in wParam.
  PostQuitMessage(7);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 3, 0, 0);
  MSG msg;
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, WM_USER + 3);
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
}

TEST(Queue, AMessageFromAnotherThreadWakesABlockedGetMessage) {
  std::promise<DWORD> ready;
  std::promise<UINT> got;
  std::thread worker([&] {
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists from here on
    // The id is published only after the queue exists, so the post below cannot come too early.
    ready.set_value(GetCurrentThreadId());
    GetMessageW(&msg, nullptr, 0, 0);
    got.set_value(msg.message);
  });
  const DWORD tid = ready.get_future().get();
  auto result = got.get_future();
  EXPECT_TRUE(PostThreadMessageW(tid, WM_USER + 4, 0, 0));
  ASSERT_EQ(result.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(result.get(), WM_USER + 4);
  worker.join();
}

// The worker's send is handled on this thread while RunUntilQuit pumps. The handler doubles
// wParam, 21 to 42, and the worker then posts the quit.
TEST(SendMessage, FromAWorkerRunsOnTheWindowsThreadAndReturnsItsResult) {
  DrainQueue();
  Recorder window;
  std::atomic<DWORD> handledOn{0};
  window.hook = [&](UINT m, WPARAM w, LPARAM, BOOL& handled) -> LRESULT {
    if (m != WM_USER + 2) return 0;
    handled = TRUE;
    handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(w * 2);
  };
  ASSERT_NE(window.Create(nullptr, RECT{0, 0, 10, 3}), nullptr);
  const DWORD ui = GetCurrentThreadId();
  std::atomic<LRESULT> reply{0};
  std::thread worker([&] {
    reply = SendMessageW(window.m_hWnd, WM_USER + 2, 21, 0);
    PostThreadMessageW(ui, WM_QUIT, 0, 0);
  });
  Watchdog watchdog;
  EXPECT_EQ(RunUntilQuit(), 0);
  worker.join();
  EXPECT_EQ(reply.load(), 42);
  EXPECT_EQ(handledOn.load(), ui);
}

// This thread sends to theirs, whose handler sends back while we wait. Our window's reply of 7
// must be handled during our own send, so the answer is 100 + 7 = 107.
TEST(SendMessage, BetweenTwoWindowThreadsDoesNotDeadlock) {
  DrainQueue();
  Recorder mine;
  ASSERT_NE(mine.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  mine.hook = [](UINT m, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
    handled = m == WM_USER + 7;
    return handled ? 7 : 0;
  };
  std::promise<HWND> created;
  std::thread other([&] {
    Recorder theirs;
    // Answers our send by sending back to us while we wait for it.
    theirs.hook = [&](UINT m, WPARAM, LPARAM, BOOL& handled) -> LRESULT {
      if (m != WM_USER + 6) return 0;
      handled = TRUE;
      return 100 + SendMessageW(mine.m_hWnd, WM_USER + 7, 0, 0);
    };
    theirs.Create(nullptr, RECT{0, 0, 5, 2});
    created.set_value(theirs.m_hWnd);
    Watchdog watchdog;
    RunUntilQuit();
  });
  HWND theirs = created.get_future().get();
  EXPECT_EQ(SendMessageW(theirs, WM_USER + 6, 0, 0), 107);
  // The other thread's loop is ended through its thread id, taken from the window.
  PostThreadMessageW(GetWindowThreadProcessId(theirs, nullptr), WM_QUIT, 0, 0);
  other.join();
}

// Once this thread's loop has ended, a worker's send to its window returns 0 without being
// handled, even though the thread is still alive and blocked on a future.
TEST(SendMessage, ToAThreadWhoseLoopHasEndedReturnsZeroAtOnce) {
  DrainQueue();
  Recorder window;
  ASSERT_NE(window.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  std::promise<void> loopEnded;
  std::promise<LRESULT> reply;
  std::thread worker([&] {
    loopEnded.get_future().wait();
    reply.set_value(SendMessageW(window.m_hWnd, WM_USER + 1, 0, 0));
  });
  PostQuitMessage(3);
  CMessageLoop loop;
  EXPECT_EQ(loop.Run(), 3);
  loopEnded.set_value();
  // This thread no longer retrieves messages: it waits for the worker, as a program joining
  // its apply worker after the main window closed would.
  auto result = reply.get_future();
  ASSERT_EQ(result.wait_for(kBound), std::future_status::ready);
  EXPECT_EQ(result.get(), 0);
  worker.join();
  EXPECT_FALSE(window.Saw(WM_USER + 1));
}

// A destroyed window's handler would answer 5, yet the send returns 0. A window left behind by an
// ended thread is no longer a window and also answers 0.
TEST(SendMessage, ToADestroyedWindowOrAnEndedThreadReturnsZero) {
  DrainQueue();
  Recorder destroyed;
  destroyed.hook = [](UINT, WPARAM, LPARAM, BOOL& handled) -> LRESULT { handled = TRUE; return 5; };
  HWND gone = destroyed.Create(nullptr, RECT{0, 0, 5, 2});
  ASSERT_NE(gone, nullptr);
  destroyed.DestroyWindow();
  EXPECT_EQ(SendMessageW(gone, WM_USER, 0, 0), 0);

  HWND orphan = nullptr;
  std::thread([&] {
    Recorder r;
    orphan = r.Create(nullptr, RECT{0, 0, 5, 2});
    r.Detach();  // the thread ends with its window still there
  }).join();
  EXPECT_FALSE(IsWindow(orphan));
  EXPECT_EQ(SendMessageW(orphan, WM_USER, 0, 0), 0);
}

// The timer fires every 10 ms until the handler kills it on first delivery; a second KillTimer
// then fails because the timer is gone.
TEST(Timer, WmTimerReachesTheWindowUntilKilled) {
  DrainQueue();
  Recorder window;
  window.hook = [&](UINT m, WPARAM w, LPARAM, BOOL& handled) -> LRESULT {
    if (m == WM_TIMER && w == 5) {
      handled = TRUE;
      EXPECT_TRUE(KillTimer(window.m_hWnd, 5));
      PostQuitMessage(1);
    }
    return 0;
  };
  ASSERT_NE(window.Create(nullptr, RECT{0, 0, 5, 2}), nullptr);
  ASSERT_NE(SetTimer(window.m_hWnd, 5, 10, nullptr), 0u);
  Watchdog watchdog;
  EXPECT_EQ(RunUntilQuit(), 1);
  EXPECT_FALSE(KillTimer(window.m_hWnd, 5));
}
